/*
 * Steps through the list by index; exceptions other than RuntimeFailure pass straight to the
 * caller.
 */
#include "platform/failures/steprunner.h"

namespace tarvex {

bool runSteps(const std::vector<Step> &steps, const FailureHandler &handler)
{
    std::size_t next = 0;
    while (next < steps.size()) {
        try {
            steps[next]();
            ++next;
        } catch (const RuntimeFailure &failure) {
            switch (handler(failure)) {
            case Outcome::Retry:
                // Leaves only the switch; next is unchanged, so the same step runs again from its
                // start.
                break;
            case Outcome::Continue:
                ++next;
                break;
            case Outcome::End:
                return false;
            }
        }
    }
    return true;
}

} // namespace tarvex
