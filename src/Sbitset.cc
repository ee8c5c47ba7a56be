// Byte bitsets: allocation, the emptiness test and the trace printer.
#include "Sbitset.hh"

#include "obstack-finish.hh"
#include "system.hh"

// Creates, tests, prints and frees bit sets held as bare bytes, whose length the caller must pass
// each time. Only sets from the heap may go to Sbitset__delete.
#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

Sbitset
Sbitset__new (Sbitset__Index nbits)
{
  aver (nbits);
  return static_cast<Sbitset> (xcalloc (1, Sbitset__nbytes (nbits)));
}

Sbitset
Sbitset__new_on_obstack (Sbitset__Index nbits, struct obstack *obstackp)
{
  aver (nbits);
  size_t n = Sbitset__nbytes (nbits);
  Sbitset res = static_cast<Sbitset> (obstack_alloc (obstackp, n));
  // Obstack memory arrives uninitialized, unlike that of xcalloc.
  for (size_t i = 0; i < n; ++i)
    res[i] = 0;
  return res;
}

void
Sbitset__delete (Sbitset self)
{
  free (self);
}

// Only the bits of the last byte below NBITS count.
bool
Sbitset__isEmpty (Sbitset self, Sbitset__Index nbits)
{
  // For zero bits, the byte count minus one would wrap around to a huge index.
  if (!nbits)
    return true;
  size_t last = Sbitset__nbytes (nbits) - 1;
  for (size_t i = 0; i < last; ++i)
    if (self[i])
      return false;
  // Bits fill a byte from its high end: nbits = 10 shifts by 6, giving mask 0xC0, which keeps bits
  // 8 and 9.
  unsigned char mask = (unsigned char) (0xFF << (7 - (nbits - 1) % 8));
  return !(self[last] & mask);
}

void
Sbitset__fprint (Sbitset self, Sbitset__Index nbits, FILE *file)
{
  fprintf (file, "nbits = %zu, set = {", nbits);
  bool sep = false;
  SBITSET__FOR_EACH (self, nbits, i)
    {
      fprintf (file, "%s %zu", sep ? "," : "", i);
      sep = true;
    }
  fputs (" }", file);
}
