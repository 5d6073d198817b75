// The Windows program's own code is built without exceptions (-fno-exceptions) and nothing in it
// catches one: a failure the standard library reports by throwing ends the program. The
// definitions below take the place of the library's own, which a statically linked program would
// otherwise carry with all they pull in. They are linked into the program directly (not from a
// static library), so that the linker has them before it searches the standard library.
#include <cstdlib>
#include <string>  // declares the library's throwing helpers

namespace __gnu_cxx {

// The library's default terminate handler prints the name of the uncaught exception's type to the
// standard error stream, which a GUI program does not have, and then aborts; for the name it links
// the C++ demangler and, through it, MinGW's printf (about 75 KB). This one just aborts.
void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx

namespace std {

// The helpers the library's templates call when an allocation size or a length is out of range.
// The library's own throw an exception object (they link all of the library's exception classes,
// with its second, reference-counted string implementation, about 50 KB), which would find no
// handler and end in the terminate handler's abort: these abort at once, as they do in a library
// built without exceptions. Should some use need another helper, the library's whole set is linked
// again and the link fails with duplicate definitions: add that one here.
void __throw_bad_alloc() {
    std::abort();
}

void __throw_bad_array_new_length() {
    std::abort();
}

void __throw_length_error(const char*) {
    std::abort();
}

void __throw_logic_error(const char*) {
    std::abort();
}

void __throw_out_of_range_fmt(const char*, ...) {
    std::abort();
}

}  // namespace std
