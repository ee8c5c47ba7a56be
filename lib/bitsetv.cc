// Bit matrices: the handles and the set records of a vector lie in one
// zero-filled block, the records right after the handle table.
#include "bitsetv.hh"

#include <cstdint>
#include <cstdlib>

#include "xmalloc.hh"

bitsetv
bitsetv_alloc (bitset_bindex n_vecs, bitset_bindex n_bits, bitset_type type)
{
  size_t bytes = bitset_bytes (type, n_bits);
  if (n_vecs >= SIZE_MAX / (bytes + sizeof (bitset)))
    xalloc_die ();
  // Round the handle table up to a whole number of records, so that every
  // record keeps the alignment of the first.
  size_t vector_bytes = (n_vecs + 1) * sizeof (bitset) + bytes - 1;
  vector_bytes -= vector_bytes % bytes;
  char *block = static_cast<char *> (xcalloc (1, vector_bytes
                                                   + bytes * n_vecs));
  bitsetv bsetv = reinterpret_cast<bitsetv> (block);
  for (bitset_bindex i = 0; i < n_vecs; i++)
    {
      bsetv[i] = reinterpret_cast<bitset> (block + vector_bytes + i * bytes);
      bitset_init (bsetv[i], n_bits, type);
    }
  bsetv[n_vecs] = nullptr;
  return bsetv;
}

bitsetv
bitsetv_create (bitset_bindex n_vecs, bitset_bindex n_bits, unsigned attr)
{
  return bitsetv_alloc (n_vecs, n_bits, bitset_type_choose (n_bits, attr));
}

void
bitsetv_free (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_obstack_free (bsetv[i]);
  free (bsetv);
}

void
bitsetv_zero (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_zero (bsetv[i]);
}

void
bitsetv_ones (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_ones (bsetv[i]);
}

// Warshall's algorithm: after pivot i, every row that reached i also
// reaches what i reaches.
void
bitsetv_transitive_closure (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    for (bitset_bindex j = 0; bsetv[j]; j++)
      if (bitset_test (bsetv[j], i))
        bitset_or (bsetv[j], bsetv[j], bsetv[i]);
}

void
bitsetv_reflexive_transitive_closure (bitsetv bsetv)
{
  bitsetv_transitive_closure (bsetv);
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_set (bsetv[i], i);
}

void
bitsetv_dump (FILE *file, char const *title, char const *subtitle,
              bitsetv bsetv)
{
  fprintf (file, "%s\n", title);
  for (bitset_bindex i = 0; bsetv[i]; i++)
    {
      fprintf (file, "%s %lu\n", subtitle, (unsigned long) i);
      bitset_dump (file, bsetv[i]);
    }
  fprintf (file, "\n");
}

void
debug_bitsetv (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    {
      fprintf (stderr, "%lu: ", (unsigned long) i);
      debug_bitset (bsetv[i]);
    }
  fprintf (stderr, "\n");
}
