// Variable-size array sets: the words in use are the window, so in-range
// bit access is inline; operations resize their destination to fit, and
// the words a shorter operand lacks count as zero.
#include "vbitset.hh"

#include <algorithm>
#include <cstdlib>

#include "abitset.hh"
#include "bitset.hh"
#include "xmalloc.hh"

namespace
{

bitset_word *
words (bitset bset)
{
  return bset->b.cdata;
}

bitset_windex
nwords (bitset bset)
{
  return bset->b.csize;
}

// Growing keeps a quarter of room once the set has words; shrinking
// reallocates only when at least half of the words go, and clears the bits
// left above the new size so that a later growth does not bring them back.
bitset_bindex
vbitset_resize (bitset src, bitset_bindex n_bits)
{
  if (n_bits == src->b.n_bits)
    return n_bits;
  bitset_windex oldsize = nwords (src);
  bitset_windex newsize = bitset_nwords (n_bits);
  if (oldsize < newsize)
    {
      if (newsize > src->v.size)
        {
          bitset_windex size = oldsize == 0 ? newsize : newsize + newsize / 4;
          src->b.cdata = XNREALLOC (src->b.cdata, size);
          src->v.size = size;
        }
      std::fill (words (src) + oldsize, words (src) + newsize, 0);
    }
  else if (oldsize - newsize >= oldsize / 2)
    {
      src->b.cdata = XNREALLOC (src->b.cdata, newsize);
      src->v.size = newsize;
    }
  bool shrinks = n_bits < src->b.n_bits;
  src->b.csize = newsize;
  src->b.n_bits = n_bits;
  if (shrinks)
    abitset_unused_clear (src);
  return n_bits;
}

// Reached for a bit beyond the words in use: grow to hold it.
void
vbitset_set (bitset dst, bitset_bindex bitno)
{
  if (bitno / BITSET_WORD_BITS >= nwords (dst))
    vbitset_resize (dst, bitno + 1);
  words (dst)[bitno / BITSET_WORD_BITS] |= bitset_bit (bitno);
}

// Reached only for a bit beyond the words, which is clear.
void
vbitset_reset (bitset, bitset_bindex)
{
}

bool
vbitset_test (bitset, bitset_bindex)
{
  return false;
}

constexpr auto vbitset_empty_p = abitset_empty_p;
constexpr auto vbitset_zero = abitset_zero;
constexpr auto vbitset_ones = abitset_ones;
constexpr auto vbitset_list = abitset_list;
constexpr auto vbitset_list_reverse = abitset_list_reverse;

void
vbitset_copy1 (bitset dst, bitset src)
{
  if (dst == src)
    return;
  vbitset_resize (dst, src->b.n_bits);
  std::copy_n (words (src), nwords (src), words (dst));
}

void
vbitset_copy (bitset dst, bitset src)
{
  if (dst->b.vtable == src->b.vtable)
    vbitset_copy1 (dst, src);
  else
    bitset_copy_ (dst, src);
}

void
vbitset_not (bitset dst, bitset src)
{
  vbitset_resize (dst, src->b.n_bits);
  bitset_word *d = words (dst);
  bitset_word const *s = words (src);
  for (bitset_windex i = 0, n = nwords (src); i < n; i++)
    d[i] = ~s[i];
  abitset_unused_clear (dst);
}

// True when words FROM to TO - 1 of W are all zero.
bool
zero_from (bitset_word const *w, bitset_windex from, bitset_windex to)
{
  for (bitset_windex i = from; i < to; i++)
    if (w[i])
      return false;
  return true;
}

bitset_windex
min_words (bitset a, bitset b)
{
  return nwords (a) < nwords (b) ? nwords (a) : nwords (b);
}

bool
vbitset_equal_p (bitset dst, bitset src)
{
  bitset_windex common = min_words (dst, src);
  if (!std::equal (words (dst), words (dst) + common, words (src)))
    return false;
  return zero_from (words (dst), common, nwords (dst))
         && zero_from (words (src), common, nwords (src));
}

bool
vbitset_subset_p (bitset dst, bitset src)
{
  bitset_windex common = min_words (dst, src);
  bitset_word const *d = words (dst);
  bitset_word const *s = words (src);
  for (bitset_windex i = 0; i < common; i++)
    if (s[i] & ~d[i])
      return false;
  return zero_from (s, common, nwords (src));
}

bool
vbitset_disjoint_p (bitset dst, bitset src)
{
  bitset_windex common = min_words (dst, src);
  bitset_word const *d = words (dst);
  bitset_word const *s = words (src);
  for (bitset_windex i = 0; i < common; i++)
    if (s[i] & d[i])
      return false;
  return true;
}

// Store W in word I of D; true when it changed.
bool
store (bitset_word *d, bitset_windex i, bitset_word w)
{
  if (d[i] == w)
    return false;
  d[i] = w;
  return true;
}

// DST = SRC1 op SRC2 after resizing DST to the larger source; a word that
// only one source has combines with zero.  OP must map (0, 0) to 0.
template <typename Op>
bool
op2_cmp (bitset dst, bitset src1, bitset src2, Op op)
{
  bitset_bindex n1 = src1->b.n_bits, n2 = src2->b.n_bits;
  vbitset_resize (dst, n1 > n2 ? n1 : n2);
  // Read after the resize: DST may be a source.
  bitset_word const *a = words (src1);
  bitset_word const *b = words (src2);
  bitset_word *d = words (dst);
  bitset_windex na = nwords (src1), nb = nwords (src2);
  bitset_windex common = na < nb ? na : nb;
  bool changed = false;
  bitset_windex i = 0;
  for (; i < common; i++)
    changed |= store (d, i, op (a[i], b[i]));
  for (; i < na; i++)
    changed |= store (d, i, op (a[i], 0));
  for (; i < nb; i++)
    changed |= store (d, i, op (0, b[i]));
  for (bitset_windex n = nwords (dst); i < n; i++)
    d[i] = 0;
  return changed;
}

constexpr auto op_and = [] (bitset_word a, bitset_word b) { return a & b; };
constexpr auto op_andn = [] (bitset_word a, bitset_word b) { return a & ~b; };
constexpr auto op_or = [] (bitset_word a, bitset_word b) { return a | b; };
constexpr auto op_xor = [] (bitset_word a, bitset_word b) { return a ^ b; };

bool
vbitset_and_cmp (bitset dst, bitset src1, bitset src2)
{
  return op2_cmp (dst, src1, src2, op_and);
}

bool
vbitset_andn_cmp (bitset dst, bitset src1, bitset src2)
{
  return op2_cmp (dst, src1, src2, op_andn);
}

bool
vbitset_or_cmp (bitset dst, bitset src1, bitset src2)
{
  return op2_cmp (dst, src1, src2, op_or);
}

bool
vbitset_xor_cmp (bitset dst, bitset src1, bitset src2)
{
  return op2_cmp (dst, src1, src2, op_xor);
}

void
vbitset_and (bitset dst, bitset src1, bitset src2)
{
  op2_cmp (dst, src1, src2, op_and);
}

void
vbitset_andn (bitset dst, bitset src1, bitset src2)
{
  op2_cmp (dst, src1, src2, op_andn);
}

void
vbitset_or (bitset dst, bitset src1, bitset src2)
{
  op2_cmp (dst, src1, src2, op_or);
}

void
vbitset_xor (bitset dst, bitset src1, bitset src2)
{
  op2_cmp (dst, src1, src2, op_xor);
}

// DST = OP (SRC1, SRC2, SRC3) word by word when the three have one size;
// otherwise FALLBACK, the generic form.
template <typename Op>
bool
op3_cmp (bitset dst, bitset src1, bitset src2, bitset src3, Op op,
         bool (*fallback) (bitset, bitset, bitset, bitset))
{
  bitset_bindex n_bits = src1->b.n_bits;
  if (src2->b.n_bits != n_bits || src3->b.n_bits != n_bits)
    return fallback (dst, src1, src2, src3);
  vbitset_resize (dst, n_bits);
  bitset_word const *a = words (src1);
  bitset_word const *b = words (src2);
  bitset_word const *c = words (src3);
  bitset_word *d = words (dst);
  bool changed = false;
  for (bitset_windex i = 0, n = nwords (dst); i < n; i++)
    changed |= store (d, i, op (a[i], b[i], c[i]));
  return changed;
}

constexpr auto op_and_or = [] (bitset_word a, bitset_word b, bitset_word c)
{ return (a & b) | c; };
constexpr auto op_andn_or = [] (bitset_word a, bitset_word b, bitset_word c)
{ return (a & ~b) | c; };
constexpr auto op_or_and = [] (bitset_word a, bitset_word b, bitset_word c)
{ return (a | b) & c; };

bool
vbitset_and_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return op3_cmp (dst, src1, src2, src3, op_and_or, bitset_and_or_cmp_);
}

bool
vbitset_andn_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return op3_cmp (dst, src1, src2, src3, op_andn_or, bitset_andn_or_cmp_);
}

bool
vbitset_or_and_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return op3_cmp (dst, src1, src2, src3, op_or_and, bitset_or_and_cmp_);
}

void
vbitset_and_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  vbitset_and_or_cmp (dst, src1, src2, src3);
}

void
vbitset_andn_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  vbitset_andn_or_cmp (dst, src1, src2, src3);
}

void
vbitset_or_and (bitset dst, bitset src1, bitset src2, bitset src3)
{
  vbitset_or_and_cmp (dst, src1, src2, src3);
}

void
vbitset_free (bitset bset)
{
  free (bset->b.cdata);
  bset->b.cdata = nullptr;
  bset->b.csize = 0;
  bset->v.size = 0;
}

constexpr bitset_vtable vbitset_vtable = {
  vbitset_set, vbitset_reset, bitset_toggle_, vbitset_test,
  vbitset_resize, bitset_size_, bitset_count_, vbitset_empty_p,
  vbitset_ones, vbitset_zero, vbitset_copy, vbitset_disjoint_p,
  vbitset_equal_p, vbitset_not, vbitset_subset_p,
  vbitset_and, vbitset_and_cmp, vbitset_andn, vbitset_andn_cmp,
  vbitset_or, vbitset_or_cmp, vbitset_xor, vbitset_xor_cmp,
  vbitset_and_or, vbitset_and_or_cmp, vbitset_andn_or, vbitset_andn_or_cmp,
  vbitset_or_and, vbitset_or_and_cmp,
  vbitset_list, vbitset_list_reverse, vbitset_free, BITSET_VARRAY,
};

} // namespace

size_t
vbitset_bytes (bitset_bindex)
{
  return sizeof (vbitset_struct);
}

bitset
vbitset_init (bitset bset, bitset_bindex n_bits)
{
  bset->b.vtable = &vbitset_vtable;
  bset->b.cindex = 0;
  bset->b.csize = 0;
  bset->b.n_bits = 0;
  vbitset_resize (bset, n_bits);
  return bset;
}
