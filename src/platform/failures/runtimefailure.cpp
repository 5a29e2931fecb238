/*
 * Builds the exception that carries a failure number.
 */
#include "platform/failures/runtimefailure.h"

namespace tarvex {

// m_reason is initialised before m_what, which reads it: 53 with reason "gone" gives "run-time
// failure 53: gone".
RuntimeFailure::RuntimeFailure(std::int32_t number, QString reason)
    : m_number(number)
    , m_reason(std::move(reason))
    , m_what("run-time failure " + std::to_string(number) +
             (m_reason.isEmpty() ? std::string() : ": " + m_reason.toStdString()))
{
}

RuntimeFailure::RuntimeFailure(FileErrorCode code, QString reason)
    : RuntimeFailure(static_cast<std::int32_t>(code), std::move(reason))
{
}

void raiseFailure(std::int32_t number)
{
    throw RuntimeFailure(number);
}

} // namespace tarvex
