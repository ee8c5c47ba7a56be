// The character-matrix dump of a bit matrix: column j of every row stands in
// position 3 + j, under two lines of column digits.
#include "bitsetv-print.hh"

namespace
{

void
rule (FILE *out, char const *left, bitset_bindex hsize, char const *right)
{
  fputs (left, out);
  for (bitset_bindex i = 0; i < hsize; i++)
    putc ('-', out);
  fputs (right, out);
}

} // namespace

void
bitsetv_matrix_dump (FILE *out, char const *title, bitsetv bset)
{
  bitset_bindex hsize = bitset_size (bset[0]);
  fprintf (out, "%s BEGIN\n", title);
  fputs ("   ", out);
  for (bitset_bindex i = 0; i < hsize; i++)
    putc (i < 10 ? ' ' : '0' + (int) (i / 10 % 10), out);
  putc ('\n', out);
  fputs ("   ", out);
  for (bitset_bindex i = 0; i < hsize; i++)
    fprintf (out, "%d", (int) (i % 10));
  putc ('\n', out);
  rule (out, "  .", hsize, ".\n");
  for (bitset_bindex r = 0; bset[r]; r++)
    {
      fprintf (out, "%2lu|", (unsigned long) r);
      for (bitset_bindex j = 0; j < hsize; j++)
        fputs (bitset_test (bset[r], j) ? "1" : " ", out);
      fputs ("|\n", out);
    }
  rule (out, "  `", hsize, "'\n");
  fprintf (out, "%s END\n\n", title);
}
