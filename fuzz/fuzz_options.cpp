// Sanitizer settings every harness is built with, so that a plain run of a fuzz binary behaves
// as it does in CI. Allocations beyond 32 MiB fail instead of being served, which keeps a
// runaway size from touching gigabytes; libFuzzer itself needs about 20 MiB in one piece, so the
// limit cannot be much lower. Level files of more than kMaxFuzzedRows rows are skipped
// (fuzz_input.h), so a grid stays below 9999 × 256 cells and its allocation always succeeds.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=32:detect_leaks=1";
}
