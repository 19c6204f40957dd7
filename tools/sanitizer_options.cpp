// The sanitizers' settings in the checked build, compiled into every program it makes: the test
// programs and every program a test starts (the demo maker, the program itself), so that each
// runs with the same settings wherever it is started from and whatever its environment.
//
// Address, undefined-behaviour and leak checks are on. A leak is a failure of the program that
// leaks; the only leaks forgiven are those of the libraries under Qt that keep what they made until
// the process ends: the font libraries' caches (their size depends on the machine: the length of
// the home folder's path decides some) and the message bus library's connection under an X
// server. Nothing of this program's own is named here.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libdbus-1.so\n";
}
