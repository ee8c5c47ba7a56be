// Screen width of multibyte text: bytes of the portable character set
// count one column each; anything else goes through the locale.
#include "mbswidth.hh"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace
{
// Saturating addition of a nonnegative W to the width.
int
add_width (int width, int w)
{
  return INT_MAX - width < w ? INT_MAX : width + w;
}

int
unibyte_width (unsigned char const *p, unsigned char const *plimit,
               int flags)
{
  int width = 0;
  for (; p < plimit; p++)
    if (isprint (*p))
      width = add_width (width, 1);
    else if (flags & MBSW_REJECT_UNPRINTABLE)
      return -1;
    else if (!iscntrl (*p))
      width = add_width (width, 1);
  return width;
}

// The printable ASCII bytes that are single characters in every locale.
bool
portable_char (unsigned char c)
{
  return 32 <= c && c <= 126 && c != '$' && c != '@' && c != '`';
}

// Width of the character run starting at *P, converted until the shift
// state is initial again; *P moves past it.  -1 when FLAGS reject it.
int
multibyte_width (char const **p, char const *plimit, int flags)
{
  mbstate_t state;
  memset (&state, 0, sizeof state);
  int width = 0;
  do
    {
      wchar_t wc;
      size_t bytes = mbrtowc (&wc, *p, plimit - *p, &state);
      if (bytes == static_cast<size_t> (-1))
        {
          if (flags & MBSW_REJECT_INVALID)
            return -1;
          (*p)++;
          return add_width (width, 1);
        }
      if (bytes == static_cast<size_t> (-2))
        {
          if (flags & MBSW_REJECT_INVALID)
            return -1;
          *p = plimit;
          return add_width (width, 1);
        }
      if (bytes == 0)
        bytes = 1;
      int w = wcwidth (wc);
      if (0 <= w)
        width = add_width (width, w);
      else if (flags & MBSW_REJECT_UNPRINTABLE)
        return -1;
      else if (!iswcntrl (wc))
        width = add_width (width, 1);
      *p += bytes;
    }
  while (!mbsinit (&state));
  return width;
}
}

int
mbsnwidth (char const *buf, size_t nbytes, int flags)
{
  char const *p = buf;
  char const *plimit = buf + nbytes;
  if (MB_CUR_MAX <= 1)
    return unibyte_width (reinterpret_cast<unsigned char const *> (p),
                          reinterpret_cast<unsigned char const *> (plimit),
                          flags);
  int width = 0;
  while (p < plimit)
    if (portable_char (*p))
      {
        width = add_width (width, 1);
        p++;
      }
    else
      {
        int w = multibyte_width (&p, plimit, flags);
        if (w < 0)
          return -1;
        width = add_width (width, w);
      }
  return width;
}

int
zel_mbswidth (char const *s, int flags)
{
  return mbsnwidth (s, strlen (s), flags);
}
