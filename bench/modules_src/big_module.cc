// A code module of about 2 MiB for the loading benchmark: a table that the loader maps with the code.
extern "C" __attribute__((visibility("default"))) const unsigned char kBenchModulePayload[2u << 20] = {1, 2, 3};
extern "C" __attribute__((visibility("default"))) int BenchModuleAnswer() { return kBenchModulePayload[1] + 40; }
