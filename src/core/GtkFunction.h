// GtkFunction.h - a function of the GTK library the toolkit has loaded
#pragma once

#include <dlfcn.h>

// The few GTK calls the program makes beside the toolkit are looked up in
// the library already loaded; its headers are not needed for them. Null
// when the library has no such function.
template <class F> F GtkFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
