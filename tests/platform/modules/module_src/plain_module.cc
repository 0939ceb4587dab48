// Framework-free modules of the loader tests: PLAIN_MODULE_ANSWER tells them apart.
extern "C" __attribute__((visibility("default"))) int PlainModuleAnswer() { return PLAIN_MODULE_ANSWER; }
// Calls back into the loader (the return after the call keeps this frame on the stack).
extern "C" __attribute__((visibility("default"), noinline)) int PlainModuleCall(int (*back)()) {
    return back() + PLAIN_MODULE_ANSWER;
}
