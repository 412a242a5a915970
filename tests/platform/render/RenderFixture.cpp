// The leak check at the end of a sanitizer build's run walks every thread's dynamic thread-local
// blocks, and with this machine's C library it reads a bogus block of the GL driver's (loaded
// with dlopen) and crashes, failing a test that passed, depending on how the binary happens to
// be laid out. A process that loaded the driver skips that last check; every other test process
// keeps it.
#include "tests/platform/render/RenderFixture.h"

extern "C" int __lsan_is_turned_off() { return ph::test::g_glDriverLoaded ? 1 : 0; }
