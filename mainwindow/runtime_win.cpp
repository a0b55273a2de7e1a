// The part of the C++ runtime the program links, cut to what it uses.
//
// Nothing in the program catches an exception, and the Windows build leaves the exception machinery
// out (-fno-exceptions). The static runtime would still bring it back through three doors: operator
// new throws std::bad_alloc; the containers report misuse through the library's __throw_* helpers; and
// the library's prebuilt std::string and std::wstring members carry exception tables. Behind those
// doors wait the unwinder, the exception classes, the verbose terminate handler with its demangler and
// the threads library: two thirds of the program's code. The definitions below close the doors. A
// failure that used to throw now ends the process at once, which is what an uncaught exception did.
#include <cstdlib>
#include <new>
#include <string>

void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::abort();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#if defined(__GLIBCXX__)
// libstdc++ reports every misuse through these (bits/functexcept.h). All of that library file's
// helpers are defined here, so a new use of one of them cannot quietly pull the file back in: the
// link would fail on a duplicate instead.
namespace std {
[[noreturn]] void __throw_bad_exception() { std::abort(); }
[[noreturn]] void __throw_bad_alloc() { std::abort(); }
[[noreturn]] void __throw_bad_array_new_length() { std::abort(); }
[[noreturn]] void __throw_bad_cast() { std::abort(); }
[[noreturn]] void __throw_bad_typeid() { std::abort(); }
[[noreturn]] void __throw_logic_error(const char*) { std::abort(); }
[[noreturn]] void __throw_domain_error(const char*) { std::abort(); }
[[noreturn]] void __throw_invalid_argument(const char*) { std::abort(); }
[[noreturn]] void __throw_length_error(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
[[noreturn]] void __throw_runtime_error(const char*) { std::abort(); }
[[noreturn]] void __throw_range_error(const char*) { std::abort(); }
[[noreturn]] void __throw_overflow_error(const char*) { std::abort(); }
[[noreturn]] void __throw_underflow_error(const char*) { std::abort(); }
[[noreturn]] void __throw_bad_function_call() { std::abort(); }
}  // namespace std

// The strings compiled here, without exception tables, take the place of the library's prebuilt ones.
template class std::basic_string<char>;
template class std::basic_string<wchar_t>;
#endif
