// ASCII character tests and case mapping, independent of the locale.
#ifndef QUARN_C_CTYPE_HH
#define QUARN_C_CTYPE_HH

// Classifies and maps characters by comparing code values with ASCII ranges, without tables or
// state. The argument is an int, and negative values such as EOF or values above 127 are accepted:
// they fail each test, and the two mapping functions return them unchanged.
inline bool
c_isascii (int c)
{
  return 0 <= c && c <= 127;
}

inline bool
c_isdigit (int c)
{
  return '0' <= c && c <= '9';
}

inline bool
c_islower (int c)
{
  return 'a' <= c && c <= 'z';
}

inline bool
c_isupper (int c)
{
  return 'A' <= c && c <= 'Z';
}

inline bool
c_isalpha (int c)
{
  return c_islower (c) || c_isupper (c);
}

inline bool
c_isalnum (int c)
{
  return c_isalpha (c) || c_isdigit (c);
}

inline bool
c_isblank (int c)
{
  return c == ' ' || c == '\t';
}

inline bool
c_iscntrl (int c)
{
  return (0 <= c && c <= 31) || c == 127;
}

inline bool
c_isgraph (int c)
{
  return 33 <= c && c <= 126;
}

inline bool
c_isprint (int c)
{
  return 32 <= c && c <= 126;
}

inline bool
c_ispunct (int c)
{
  return c_isgraph (c) && !c_isalnum (c);
}

inline bool
c_isspace (int c)
{
  return (9 <= c && c <= 13) || c == ' ';
}

inline bool
c_isxdigit (int c)
{
  return c_isdigit (c) || ('A' <= c && c <= 'F') || ('a' <= c && c <= 'f');
}

// For example, 'Q' (81) gives 81 - 65 + 97 = 113, which is 'q'.
inline int
c_tolower (int c)
{
  return c_isupper (c) ? c - 'A' + 'a' : c;
}

inline int
c_toupper (int c)
{
  return c_islower (c) ? c - 'a' + 'A' : c;
}

#endif
