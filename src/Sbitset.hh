// Byte bitsets: compact sets of kernel-item indices for the IELR(1)
// annotations, usually allocated from the annotations' obstack.
#ifndef QUARN_SBITSET_HH
#define QUARN_SBITSET_HH

#include <cstddef>
#include <cstdio>

struct obstack;

// (nbits + 7) / 8 bytes; bit i is in byte i / 8 under 0x80 >> (i % 8).
// A set does not know its size: every operation takes it.
typedef unsigned char *Sbitset;
typedef size_t Sbitset__Index;

// A zero set of NBITS (nonzero) bits from the heap, released by
// Sbitset__delete.
Sbitset Sbitset__new (Sbitset__Index nbits);
// The same from OBSTACKP, released with the obstack.
Sbitset Sbitset__new_on_obstack (Sbitset__Index nbits,
                                 struct obstack *obstackp);
void Sbitset__delete (Sbitset self);
// No bit below NBITS is set.
bool Sbitset__isEmpty (Sbitset self, Sbitset__Index nbits);
// "nbits = N, set = { i, j }" without a newline.
void Sbitset__fprint (Sbitset self, Sbitset__Index nbits, FILE *file);

inline size_t
Sbitset__nbytes (Sbitset__Index nbits)
{
  return (nbits + 7) / 8;
}

inline unsigned char
Sbitset__bit_mask (Sbitset__Index bit)
{
  return (unsigned char) (0x80 >> (bit % 8));
}

inline bool
Sbitset__test (Sbitset self, Sbitset__Index bit)
{
  return (self[bit / 8] & Sbitset__bit_mask (bit)) != 0;
}

inline void
Sbitset__set (Sbitset self, Sbitset__Index bit)
{
  self[bit / 8] |= Sbitset__bit_mask (bit);
}

// SELF = SELF | OTHER over NBITS.
inline void
Sbitset__or (Sbitset self, Sbitset other, Sbitset__Index nbits)
{
  for (size_t i = 0; i < Sbitset__nbytes (nbits); ++i)
    self[i] |= other[i];
}

// The first set bit at or after FROM and below NBITS, else NBITS; zero
// bytes are skipped whole.
inline Sbitset__Index
Sbitset__next (Sbitset self, Sbitset__Index nbits, Sbitset__Index from)
{
  while (from < nbits)
    {
      if (from % 8 == 0 && !self[from / 8])
        from += 8;
      else if (Sbitset__test (self, from))
        return from;
      else
        ++from;
    }
  return nbits;
}

// Walk the set bits of SELF below NBITS upward; `break' leaves the walk.
#define SBITSET__FOR_EACH(Self, Nbits, Index)                           \
  for (Sbitset__Index Index = Sbitset__next (Self, Nbits, 0);           \
       Index < (Nbits); Index = Sbitset__next (Self, Nbits, Index + 1))

#endif
