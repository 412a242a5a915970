/*
 * Registers Recorder under the type name "TestRecorder", with three fields that can be set by
 * name.
 */
#include "tests/support/Recorder.h"

namespace ph::test {

PH_REGISTER_TYPE(Recorder, "TestRecorder", Behaviour) {
    t.field("label", &Recorder::label);
    t.field("activateInStart", &Recorder::activateInStart);
    t.field("deactivateInAwake", &Recorder::deactivateInAwake);
}

}  // namespace ph::test
