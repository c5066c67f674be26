// The sanitizers' built-in options for every program of a sanitizer build. The runtime
// asks for these before reading ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS, so the
// environment can still override any of them for one run.
extern "C" {

// Leaks are looked for at exit (the default on Linux, made explicit here), and a
// failing check names the place it was made.
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0:strict_string_checks=1"; }

// Libraries that keep process-lifetime caches on purpose are named in the
// suppressions file; nothing of ours is.
const char* __lsan_default_options() { return "suppressions=" MIREL_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}
