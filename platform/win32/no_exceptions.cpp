// The Windows programs' own code is built without exceptions (-fno-exceptions) and nothing in them
// catches one: a failure the standard library reports by throwing ends the program. The
// definitions below take the place of the library's own, which a statically linked program would
// otherwise carry with all they pull in. They are linked into each program directly, so that the
// linker has them before it searches the library.
#include <cstdlib>

namespace __gnu_cxx {

// The library's default terminate handler prints the name of the uncaught exception's type to the
// standard error stream, which a GUI program does not have, and then aborts; for the name it links
// the C++ demangler and, through it, MinGW's printf (about 75 KB). This one just aborts.
void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
