// A shared library that no test links: the loader would find it beside the tests, but only a
// test that loads it on purpose has it in the process.
extern "C" __attribute__((visibility("default"))) int DurvexProbeExport() {
  return 7;
}
