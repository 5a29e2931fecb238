/*
 * Lends out references to the service members, so this object must outlive every Services copy.
 */
#include "platform/services/qtservices.h"

namespace tarvex {

Services QtServices::services()
{
    return Services{messages, dialogs, popups, end};
}

} // namespace tarvex
