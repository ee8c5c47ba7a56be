// Common includes and helpers of every module: message catalogues, the
// program's identity, and the always-on assertion.
#ifndef QUARN_SYSTEM_HH
#define QUARN_SYSTEM_HH

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

#include "xmalloc.hh"

#define _(Msgid) gettext (Msgid)
#define N_(Msgid) (Msgid)

#define PACKAGE "quarn"
#define PACKAGE_NAME "ZEL Quarn"
#define PACKAGE_VERSION QUARN_VERSION
#define PACKAGE_STRING PACKAGE_NAME " " QUARN_VERSION
#define PACKAGE_BUGREPORT "bug-quarn@zel.example.org"
#define PACKAGE_URL "https://zel.example.org/quarn/"
#define LOCALEDIR QUARN_LOCALEDIR

// Internal consistency check, on in every build: prints the condition, the
// source file and the line, then aborts.
[[noreturn]] void quarn_assert_fail (char const *cond, char const *file,
                                     int line);
#define aver(Cond)                                                      \
  ((Cond) ? (void) 0 : quarn_assert_fail (#Cond, __FILE__, __LINE__))

#define STREQ(A, B) (strcmp (A, B) == 0)

#endif
