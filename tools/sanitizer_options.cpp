// The sanitizers' settings in the checked build, compiled into every program it makes: the test
// programs and every program a test starts (the demo maker, the program itself), so that each
// runs with the same settings wherever it is started from and whatever its environment.
//
// Leaks are not looked for at exit: Qt and the libraries under it (fontconfig among them) keep
// caches until then, whose size depends on the machine (the length of the home folder's path
// decides some), and the leak checker's own thread cannot stop every thread a test program leaves
// behind. Address and undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
