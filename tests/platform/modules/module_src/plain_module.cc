// Framework-free modules of the loader tests: PLAIN_MODULE_ANSWER tells them apart.
extern "C" __attribute__((visibility("default"))) int PlainModuleAnswer() { return PLAIN_MODULE_ANSWER; }
