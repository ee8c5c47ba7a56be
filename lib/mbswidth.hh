// Screen width of multibyte text in the current locale.
#ifndef QUARN_MBSWIDTH_HH
#define QUARN_MBSWIDTH_HH

#include <cstddef>

enum
{
  // Answer -1 for an invalid or incomplete multibyte sequence.
  MBSW_REJECT_INVALID = 1,
  // Answer -1 for a character without a screen width.
  MBSW_REJECT_UNPRINTABLE = 2
};

// Columns taken by the first NBYTES bytes of BUF, saturating at INT_MAX;
// without flags an invalid byte counts 1 and a control character 0.
int mbsnwidth (char const *buf, size_t nbytes, int flags);

// mbsnwidth over the whole NUL-terminated S.
int zel_mbswidth (char const *s, int flags);

#endif
