// Expandable-table sets: table entry e points at the element of bits 64e to
// 64e + 63, or is null.  The element used last is the window; without one,
// cdata marks whether the set is known to be empty.
#include "ebitset.hh"

#include <cstdlib>
#include <cstring>

#include "bitset.hh"
#include "obstack-finish.hh"
#include "xmalloc.hh"

// Implements one representation behind the bitset vtable: a table of pointers to small elements
// that are allocated on demand. An operation reaches an element through ebitset_elt_find, which
// also moves the window onto it, or walks the table directly; code that replaces elements that way
// resets the window with mark. Elements come from a free list and an obstack shared by the sets of
// this kind, and return to the list when removed. Null cdata promises that no element is left;
// other values promise nothing, so zero elements may linger until they are weeded. ebitset_init
// must come before other operations on a set.
#define obstack_chunk_alloc xmalloc
// obstack_init expands to these two names, so both must be defined before it is used.
#define obstack_chunk_free free

namespace
{

constexpr bitset_windex ELT_WORDS = 2;
constexpr bitset_bindex ELT_BITS = ELT_WORDS * BITSET_WORD_BITS;
// cindex when no element is cached: the inline path always misses.
constexpr bitset_windex NO_CACHE = 2147483647;

// What ebitset_elt_find does about an absent element: return null, add a zeroed one, or lend the
// shared zero element.
enum ebitset_find_mode
{
  EBITSET_FIND,
  EBITSET_CREATE,
  EBITSET_SUBST
};

// Read in place of absent elements, for several sets at once, so its words must stay zero.
ebitset_elt ebitset_zero_elts[1];

// Released elements, linked by next and reusable by another set; their storage stays in the
// obstack until ebitset_release_memory.
ebitset_elt *ebitset_free_list;
struct obstack ebitset_obstack;
bool ebitset_obstack_init;

// The may-hold-bits mark in cdata.
bitset_word *const MAY_HOLD_BITS = reinterpret_cast<bitset_word *> (~0UL);

ebitset_elt **
elts (bitset bset)
{
  return bset->e.elts;
}

// Table entries in use.
bitset_windex
entries (bitset bset)
{
  return bset->b.n_bits / ELT_BITS + (bset->b.n_bits % ELT_BITS != 0);
}

// False does not mean that a bit is set, only that the table has to be searched.
bool
known_empty (bitset bset)
{
  return !bset->b.cdata;
}

// Entry EINDEX must not be null. cindex counts words, not entries: entry 3 gives cindex 6, so the
// window covers bits 192 to 255.
void
window_set (bitset bset, bitset_windex eindex)
{
  bset->b.cindex = eindex * ELT_WORDS;
  bset->b.cdata = elts (bset)[eindex]->words;
}

// Drops the window. Pass null only when no element is left in the table, because later operations
// then skip the table, including the release of its elements.
void
mark (bitset bset, bitset_word *emptiness)
{
  bset->b.cindex = NO_CACHE;
  bset->b.cdata = emptiness;
}

// The words are left unset: a recycled element may carry old bits, so the caller must fill both
// words or use ebitset_elt_calloc.
ebitset_elt *
ebitset_elt_alloc ()
{
  if (ebitset_free_list)
    {
      ebitset_elt *elt = ebitset_free_list;
      ebitset_free_list = elt->next;
      return elt;
    }
  if (!ebitset_obstack_init)
    {
      obstack_init (&ebitset_obstack);
      ebitset_obstack_init = true;
    }
  return static_cast<ebitset_elt *> (
    obstack_alloc (&ebitset_obstack, sizeof (ebitset_elt)));
}

ebitset_elt *
ebitset_elt_calloc ()
{
  ebitset_elt *elt = ebitset_elt_alloc ();
  memset (elt->words, 0, sizeof elt->words);
  return elt;
}

// The caller must have taken the element out of its table first, as it may be handed out again at
// once.
void
ebitset_elt_free (ebitset_elt *elt)
{
  elt->next = ebitset_free_list;
  ebitset_free_list = elt;
}

bool
ebitset_elt_zero_p (ebitset_elt const *elt)
{
  return !elt->words[0] && !elt->words[1];
}

// Overwrites the entry without releasing what it held, so the entry must be null beforehand.
void
ebitset_elt_add (bitset bset, ebitset_elt *elt, bitset_windex eindex)
{
  elts (bset)[eindex] = elt;
}

// Null entry EINDEX and release its element; a window on it is dropped
// so that no inline access reaches released storage.
void
ebitset_elt_remove (bitset bset, bitset_windex eindex)
{
  ebitset_elt *elt = elts (bset)[eindex];
  if (bset->b.cdata == elt->words)
    mark (bset, MAY_HOLD_BITS);
  elts (bset)[eindex] = nullptr;
  ebitset_elt_free (elt);
}

// Growing keeps a quarter of room once the set has entries; shrinking
// reallocates only when at least half of the entries go.  The elements of
// entries that fall away are released.
bitset_bindex
ebitset_resize (bitset src, bitset_bindex n_bits)
{
  if (n_bits == src->b.n_bits)
    return n_bits;
  bitset_windex oldsize = entries (src);
  bitset_windex newsize = n_bits / ELT_BITS + (n_bits % ELT_BITS != 0);
  if (oldsize < newsize)
    {
      if (newsize > src->e.size)
        {
          // Going from 4 entries to 641 bits needs 11, and a table that is too small gets 11 + 2 =
          // 13. Only the pointers move; elements stay where they are, so a window remains valid.
          bitset_windex size = oldsize == 0 ? newsize : newsize + newsize / 4;
          src->e.elts = XNREALLOC (src->e.elts, size);
          src->e.size = size;
        }
      for (bitset_windex i = oldsize; i < newsize; i++)
        elts (src)[i] = nullptr;
    }
  else
    {
      // Must run before the table shrinks, while these entries can still be reached.
      for (bitset_windex i = newsize; i < oldsize; i++)
        if (elts (src)[i])
          ebitset_elt_remove (src, i);
      // Falling from 10 entries to 5 reallocates (5 >= 5); falling to 6 keeps the old capacity (4
      // < 5).
      if (oldsize - newsize >= oldsize / 2)
        {
          src->e.elts = XNREALLOC (src->e.elts, newsize);
          src->e.size = newsize;
        }
    }
  src->b.n_bits = n_bits;
  return n_bits;
}

// The element of bit BINDEX; creating it may grow the set.
ebitset_elt *
ebitset_elt_find (bitset bset, bitset_bindex bindex, ebitset_find_mode mode)
{
  bitset_windex eindex = bindex / ELT_BITS;
  // A hit moves the window even for a pure lookup. A miss that creates nothing leaves the window
  // alone.
  if (eindex < entries (bset) && elts (bset)[eindex])
    {
      window_set (bset, eindex);
      return elts (bset)[eindex];
    }
  switch (mode)
    {
    case EBITSET_FIND:
      return nullptr;
    case EBITSET_CREATE:
      {
        // Growth has to come before ebitset_elt_add, which indexes the table. It sets n_bits to
        // BINDEX + 1, not to a whole number of elements.
        if (eindex >= entries (bset))
          ebitset_resize (bset, bindex + 1);
        ebitset_elt *elt = ebitset_elt_calloc ();
        ebitset_elt_add (bset, elt, eindex);
        window_set (bset, eindex);
        return elt;
      }
    case EBITSET_SUBST:
      return &ebitset_zero_elts[0];
    default:
      abort ();
    }
}

// Remove the all-zero elements; returns the number left.
bitset_windex
ebitset_weed (bitset bset)
{
  if (known_empty (bset))
    return 0;
  bitset_windex left = 0;
  for (bitset_windex i = 0, n = entries (bset); i < n; i++)
    if (ebitset_elt *elt = elts (bset)[i])
      {
        if (ebitset_elt_zero_p (elt))
          ebitset_elt_remove (bset, i);
        else
          left++;
      }
  // This also drops a window on a surviving element; the next lookup sets it again.
  mark (bset, left ? MAY_HOLD_BITS : nullptr);
  return left;
}

// Bits past n_bits in the last element must be zero, or whole-word operations such as the
// emptiness test would see them.
void
ebitset_unused_clear (bitset dst)
{
  bitset_bindex n_bits = dst->b.n_bits;
  if (!(n_bits % ELT_BITS))
    return;
  ebitset_elt *elt = elts (dst)[entries (dst) - 1];
  if (!elt)
    return;
  // With n_bits 70, w is 0 and the mask keeps bits 64 to 69; the loop then clears the second word.
  // With 96, w is 1 and the mask is 0, which clears that whole word.
  bitset_windex w = n_bits / BITSET_WORD_BITS % ELT_WORDS;
  elt->words[w] &= bitset_bit (n_bits) - 1;
  for (w++; w < ELT_WORDS; w++)
    elt->words[w] = 0;
}

void
ebitset_set (bitset dst, bitset_bindex bitno)
{
  ebitset_elt_find (dst, bitno, EBITSET_CREATE);
  // The lookup has just put the window on this element, so the index is 0 or 1. Bit 100 lies in
  // word 3 and cindex is 2, which gives cdata[1].
  dst->b.cdata[bitno / BITSET_WORD_BITS - dst->b.cindex] |= bitset_bit (bitno);
}

// A bit in an absent element is already clear, so nothing is created. An element that becomes zero
// stays in the table.
void
ebitset_reset (bitset dst, bitset_bindex bitno)
{
  if (ebitset_elt_find (dst, bitno, EBITSET_FIND))
    dst->b.cdata[bitno / BITSET_WORD_BITS - dst->b.cindex]
      &= ~bitset_bit (bitno);
}

// Not a pure read: a hit moves the window of SRC.
bool
ebitset_test (bitset src, bitset_bindex bitno)
{
  ebitset_elt *elt = ebitset_elt_find (src, bitno, EBITSET_FIND);
  if (!elt)
    return false;
  return (elt->words[bitno / BITSET_WORD_BITS % ELT_WORDS]
          >> (bitno % BITSET_WORD_BITS)) & 1;
}

void
ebitset_zero (bitset bset)
{
  if (known_empty (bset))
    return;
  for (bitset_windex i = 0, n = entries (bset); i < n; i++)
    if (elts (bset)[i])
      ebitset_elt_remove (bset, i);
  // Removing the element under the window marks the set as possibly holding bits, so the null mark
  // must come last. The table and n_bits are kept.
  mark (bset, nullptr);
}

// Hands the elements back to the free list and frees the table, but not the set structure itself.
void
ebitset_free (bitset bset)
{
  ebitset_zero (bset);
  free (bset->e.elts);
}

// Removes zero elements on the way and stops at the first one with a bit. Once the walk ends, no
// element is left, so the set can be marked as known empty and the next call answers at once.
bool
ebitset_empty_p (bitset dst)
{
  if (known_empty (dst))
    return true;
  for (bitset_windex i = 0, n = entries (dst); i < n; i++)
    if (ebitset_elt *elt = elts (dst)[i])
      {
        if (!ebitset_elt_zero_p (elt))
          return false;
        ebitset_elt_remove (dst, i);
      }
  mark (dst, nullptr);
  return true;
}

void
ebitset_ones (bitset dst)
{
  for (bitset_windex i = 0, n = entries (dst); i < n; i++)
    {
      // The index is below the current entry count, so this fills gaps but never grows the set.
      ebitset_elt *elt = ebitset_elt_find (dst, i * ELT_BITS, EBITSET_CREATE);
      elt->words[0] = elt->words[1] = BITSET_WORD_ALL;
    }
  mark (dst, MAY_HOLD_BITS);
  ebitset_unused_clear (dst);
}

void
ebitset_not (bitset dst, bitset src)
{
  ebitset_resize (dst, src->b.n_bits);
  for (bitset_windex i = 0, n = entries (src); i < n; i++)
    {
      ebitset_elt *selt = ebitset_elt_find (src, i * ELT_BITS, EBITSET_SUBST);
      // Both complements are taken before DST is touched, since DST may be SRC. An absent source
      // element reads as zero and so becomes all ones.
      bitset_word w0 = ~selt->words[0];
      bitset_word w1 = ~selt->words[1];
      ebitset_elt *delt = ebitset_elt_find (dst, i * ELT_BITS, EBITSET_CREATE);
      delt->words[0] = w0;
      delt->words[1] = w1;
    }
  mark (dst, MAY_HOLD_BITS);
  ebitset_unused_clear (dst);
}

// Weeding first leaves null as the only form of a zero element, so a null entry facing a non-null
// one proves a difference. Both sets are modified and lose their windows, though their bits stay
// the same. Sets with different entry counts compare unequal whatever their bits.
bool
ebitset_equal_p (bitset dst, bitset src)
{
  if (dst == src)
    return true;
  ebitset_weed (dst);
  ebitset_weed (src);
  if (entries (dst) != entries (src))
    return false;
  for (bitset_windex i = 0, n = entries (dst); i < n; i++)
    {
      ebitset_elt const *d = elts (dst)[i];
      ebitset_elt const *s = elts (src)[i];
      if (!d != !s || (d && memcmp (d->words, s->words, sizeof d->words)))
        return false;
    }
  return true;
}

// The element of entry I of BSET, or the zero element when absent.
ebitset_elt const *
elt_or_zero (bitset bset, bitset_windex i)
{
  ebitset_elt const *elt = i < entries (bset) ? elts (bset)[i] : nullptr;
  return elt ? elt : &ebitset_zero_elts[0];
}

// Tests whether SRC lies within DST, not the reverse. Entries of DST past the end of SRC cannot
// matter and are not visited.
bool
ebitset_subset_p (bitset dst, bitset src)
{
  for (bitset_windex i = 0, n = entries (src); i < n; i++)
    {
      ebitset_elt const *s = elt_or_zero (src, i);
      ebitset_elt const *d = elt_or_zero (dst, i);
      for (bitset_windex j = 0; j < ELT_WORDS; j++)
        if (s->words[j] & ~d->words[j])
          return false;
    }
  return true;
}

// Walking SRC is enough: where it has no entry, there can be no common bit.
bool
ebitset_disjoint_p (bitset dst, bitset src)
{
  for (bitset_windex i = 0, n = entries (src); i < n; i++)
    {
      ebitset_elt const *s = elt_or_zero (src, i);
      ebitset_elt const *d = elt_or_zero (dst, i);
      for (bitset_windex j = 0; j < ELT_WORDS; j++)
        if (s->words[j] & d->words[j])
          return false;
    }
  return true;
}

void
ebitset_copy_ (bitset dst, bitset src)
{
  if (dst == src)
    return;
  // Emptying DST first leaves each entry null, as ebitset_elt_add requires, and puts the old
  // elements on the free list for reuse below.
  ebitset_zero (dst);
  if (dst->b.n_bits != src->b.n_bits)
    ebitset_resize (dst, src->b.n_bits);
  for (bitset_windex i = 0, n = entries (src); i < n; i++)
    if (ebitset_elt const *s = elts (src)[i])
      {
        ebitset_elt *elt = ebitset_elt_alloc ();
        memcpy (elt->words, s->words, sizeof elt->words);
        ebitset_elt_add (dst, elt, i);
      }
  mark (dst, MAY_HOLD_BITS);
}

void
ebitset_copy (bitset dst, bitset src)
{
  // Only a set of the same representation has a table that ebitset_copy_ can read; others go
  // through the generic copy.
  if (dst->b.vtable == src->b.vtable)
    ebitset_copy_ (dst, src);
  else
    bitset_copy_ (dst, src);
}

bool
ebitset_copy_cmp (bitset dst, bitset src)
{
  if (dst == src)
    return false;
  // An empty DST changes when it receives a bit; SRC's mark alone cannot
  // tell, since it may be set on a set whose elements are all zero.
  if (known_empty (dst))
    {
      ebitset_copy_ (dst, src);
      return !ebitset_empty_p (dst);
    }
  // The comparison must precede the copy, which destroys the old content of DST.
  if (ebitset_equal_p (dst, src))
    return false;
  ebitset_copy_ (dst, src);
  return true;
}

// Empty DST; true when it held a set bit.
bool
ebitset_clear_cmp (bitset dst)
{
  // The count has to be taken before ebitset_zero, and weeding keeps leftover zero elements from
  // counting as bits.
  bool changed = ebitset_weed (dst) != 0;
  ebitset_zero (dst);
  return changed;
}

bitset_word
combine (bitset_word a, bitset_word b, bitset_ops op)
{
  switch (op)
    {
    case BITSET_OP_AND: return a & b;
    case BITSET_OP_OR: return a | b;
    case BITSET_OP_XOR: return a ^ b;
    case BITSET_OP_ANDN: return a & ~b;
    default: abort ();
    }
}

// DST = SRC1 op SRC2 entry by entry, reusing DST's elements.  Each source
// element is read before DST's element of the same entry is rewritten, so
// DST may be either source.
bool
ebitset_op3_cmp (bitset dst, bitset src1, bitset src2, bitset_ops op)
{
  bitset_bindex n_bits1 = src1->b.n_bits, n_bits2 = src2->b.n_bits;
  ebitset_resize (dst, n_bits1 > n_bits2 ? n_bits1 : n_bits2);
  // Read after the resize, because DST may be one of the sources and its entry count may just have
  // changed.
  bitset_windex size1 = entries (src1), size2 = entries (src2);
  bitset_windex size = size1 > size2 ? size1 : size2;
  bool changed = false;
  for (bitset_windex i = 0; i < size; i++)
    {
      ebitset_elt *selt1 = i < size1 ? elts (src1)[i] : nullptr;
      ebitset_elt *selt2 = i < size2 ? elts (src2)[i] : nullptr;
      ebitset_elt *delt = elts (dst)[i];
      if (!selt1 && !selt2)
        {
          if (delt)
            {
              ebitset_elt_remove (dst, i);
              changed = true;
            }
          continue;
        }
      ebitset_elt const *s1 = selt1 ? selt1 : &ebitset_zero_elts[0];
      ebitset_elt const *s2 = selt2 ? selt2 : &ebitset_zero_elts[0];
      // Detaches the element while it is rewritten, so that a zero result can simply be released.
      // If it is also a source element, s1 or s2 still points at it and each word is read before
      // it is overwritten.
      elts (dst)[i] = nullptr;
      if (!delt)
        delt = ebitset_elt_calloc ();
      for (bitset_windex j = 0; j < ELT_WORDS; j++)
        {
          bitset_word w = combine (s1->words[j], s2->words[j], op);
          if (w != delt->words[j])
            {
              delt->words[j] = w;
              changed = true;
            }
        }
      // This release bypasses ebitset_elt_remove, so a window may still point at the element until
      // the mark after the loop drops it.
      if (ebitset_elt_zero_p (delt))
        ebitset_elt_free (delt);
      else
        ebitset_elt_add (dst, delt, i);
    }
  for (bitset_windex i = size, n = entries (dst); i < n; i++)
    if (elts (dst)[i])
      {
        ebitset_elt_remove (dst, i);
        changed = true;
      }
  mark (dst, MAY_HOLD_BITS);
  return changed;
}

bool
ebitset_and_cmp (bitset dst, bitset src1, bitset src2)
{
  // An empty operand decides the result without a walk. DST then keeps its size, whereas
  // ebitset_op3_cmp resizes it to the larger source.
  if (known_empty (src1) || known_empty (src2))
    return ebitset_clear_cmp (dst);
  return ebitset_op3_cmp (dst, src1, src2, BITSET_OP_AND);
}

bool
ebitset_andn_cmp (bitset dst, bitset src1, bitset src2)
{
  // Removing nothing leaves SRC1, so this is a copy. It is tested before SRC1, and two empty
  // sources also end here.
  if (known_empty (src2))
    return ebitset_copy_cmp (dst, src1);
  if (known_empty (src1))
    return ebitset_clear_cmp (dst);
  return ebitset_op3_cmp (dst, src1, src2, BITSET_OP_ANDN);
}

bool
ebitset_or_cmp (bitset dst, bitset src1, bitset src2)
{
  if (known_empty (src2))
    return ebitset_copy_cmp (dst, src1);
  if (known_empty (src1))
    return ebitset_copy_cmp (dst, src2);
  return ebitset_op3_cmp (dst, src1, src2, BITSET_OP_OR);
}

bool
ebitset_xor_cmp (bitset dst, bitset src1, bitset src2)
{
  // With one side empty, exclusive or is the other side, so a copy is enough.
  if (known_empty (src2))
    return ebitset_copy_cmp (dst, src1);
  if (known_empty (src1))
    return ebitset_copy_cmp (dst, src2);
  return ebitset_op3_cmp (dst, src1, src2, BITSET_OP_XOR);
}

void
ebitset_and (bitset dst, bitset src1, bitset src2)
{
  ebitset_and_cmp (dst, src1, src2);
}

void
ebitset_andn (bitset dst, bitset src1, bitset src2)
{
  ebitset_andn_cmp (dst, src1, src2);
}

void
ebitset_or (bitset dst, bitset src1, bitset src2)
{
  ebitset_or_cmp (dst, src1, src2);
}

void
ebitset_xor (bitset dst, bitset src1, bitset src2)
{
  ebitset_xor_cmp (dst, src1, src2);
}

bitset_bindex
ebitset_list (bitset bset, bitset_bindex *list, bitset_bindex num,
              bitset_bindex *next)
{
  if (known_empty (bset))
    return 0;
  bitset_bindex bitno = *next;
  bitset_windex eindex = bitno / ELT_BITS;
  bitset_windex n = entries (bset);
  if (eindex >= n)
    return 0;
  bitset_bindex count = 0;
  bitset_bindex pos = bitno;
  // A cursor inside an element is dealt with first, so that the main loop can start on an element
  // boundary.
  if (bitno % ELT_BITS)
    {
      if (ebitset_elt const *elt = elts (bset)[eindex])
        for (bitset_windex w = bitno / BITSET_WORD_BITS % ELT_WORDS;
             w < ELT_WORDS; w++)
          {
            bitset_bindex bitoff = eindex * ELT_BITS + w * BITSET_WORD_BITS;
            bitset_word word = elt->words[w];
            // Hides the bits before the cursor: for bitno 70, bitoff is 64 and the shift by 6
            // drops bits 64 to 69.
            if (bitoff < bitno)
              word &= BITSET_WORD_ALL << (bitno - bitoff);
            if (bitset_list_word (word, bitoff, list, &count, num, &pos))
              {
                *next = pos;
                return count;
              }
          }
      eindex++;
    }
  for (; eindex < n; eindex++)
    {
      ebitset_elt const *elt = elts (bset)[eindex];
      if (!elt)
        continue;
      bitset_bindex bitoff = eindex * ELT_BITS;
      // With room for a whole element, the list cannot fill up and needs no test per bit. The
      // strict comparison leaves at least one slot free afterwards.
      if (count + ELT_BITS < num)
        {
          for (bitset_windex w = 0; w < ELT_WORDS; w++)
            for (bitset_word word = elt->words[w]; word; word &= word - 1)
              list[count++] = bitoff + w * BITSET_WORD_BITS
                              + __builtin_ctz (word);
          pos = bitoff + ELT_BITS;
        }
      else
        for (bitset_windex w = 0; w < ELT_WORDS; w++)
          if (bitset_list_word (elt->words[w], bitoff + w * BITSET_WORD_BITS,
                                list, &count, num, &pos))
            {
              *next = pos;
              return count;
            }
    }
  *next = pos;
  return count;
}

// Descending list; the cursor counts down from the end of the last entry.
bitset_bindex
ebitset_list_reverse (bitset bset, bitset_bindex *list, bitset_bindex num,
                      bitset_bindex *next)
{
  if (known_empty (bset))
    return 0;
  bitset_bindex n_bits = entries (bset) * ELT_BITS;
  bitset_bindex rbitno = *next;
  if (rbitno >= n_bits)
    return 0;
  // The cursor counts from the end of the table, not from the set's n_bits: with 2 entries, cursor
  // 0 means bit 127.
  bitset_bindex bitno = n_bits - (rbitno + 1);
  bitset_windex windex = bitno / BITSET_WORD_BITS;
  unsigned bitcnt = bitno % BITSET_WORD_BITS;
  bitset_bindex count = 0;
  // WINDEX walks every word downward; absent elements read as zero.
  for (;;)
    {
      ebitset_elt const *elt = elts (bset)[windex / ELT_WORDS];
      bitset_bindex bitoff = windex * BITSET_WORD_BITS;
      if (elt)
        {
          // Keeps bits 0 to bitcnt of the word: a bitcnt of 4 shifts by 27 and leaves the low
          // five. Later words use 31, which keeps all of them.
          bitset_word word = elt->words[windex % ELT_WORDS]
                             & (BITSET_WORD_ALL >> (31 - bitcnt));
          for (; word; word &= ~bitset_bit (31 - __builtin_clz (word)))
            {
              unsigned top = 31 - __builtin_clz (word);
              list[count++] = bitoff + top;
              // Tested after the store, so NUM must be at least 1. If bit 100 of 128 filled the
              // list, the cursor becomes 28 and the next call resumes at bit 99.
              if (count >= num)
                {
                  *next = n_bits - (bitoff + top);
                  return count;
                }
            }
        }
      bitcnt = BITSET_WORD_BITS - 1;
      // The test sees the value before the decrement, so word 0 is still processed. The cursor
      // then set lies past the end, and a further call returns 0.
      if (!windex--)
        break;
    }
  *next = n_bits + BITSET_WORD_BITS - 1;
  return count;
}

// Entries are matched by position, so their order must follow the declaration of bitset_vtable.
constexpr bitset_vtable ebitset_vtable = {
  ebitset_set, ebitset_reset, bitset_toggle_, ebitset_test,
  ebitset_resize, bitset_size_, bitset_count_, ebitset_empty_p,
  ebitset_ones, ebitset_zero, ebitset_copy, ebitset_disjoint_p,
  ebitset_equal_p, ebitset_not, ebitset_subset_p,
  ebitset_and, ebitset_and_cmp, ebitset_andn, ebitset_andn_cmp,
  ebitset_or, ebitset_or_cmp, ebitset_xor, ebitset_xor_cmp,
  bitset_and_or_, bitset_and_or_cmp_, bitset_andn_or_, bitset_andn_or_cmp_,
  bitset_or_and_, bitset_or_and_cmp_,
  ebitset_list, ebitset_list_reverse, ebitset_free, BITSET_TABLE,
};

} // namespace

// The size does not depend on the number of bits, because the table is allocated separately.
size_t
ebitset_bytes (bitset_bindex)
{
  return sizeof (ebitset_struct);
}

// Sets up an empty set with no table, then lets ebitset_resize allocate it. The fields must be set
// first, since the resize reads n_bits, size and elts; starting from 0 entries, it allocates
// exactly what N_BITS needs.
bitset
ebitset_init (bitset bset, bitset_bindex n_bits)
{
  bset->b.vtable = &ebitset_vtable;
  bset->b.csize = ELT_WORDS;
  mark (bset, nullptr);
  bset->b.n_bits = 0;
  bset->e.size = 0;
  bset->e.elts = nullptr;
  ebitset_resize (bset, n_bits);
  return bset;
}

// The free list points into the obstack, so both must go together. Freeing to null leaves the
// obstack uninitialized; clearing the flag makes the next ebitset_elt_alloc set it up again.
void
ebitset_release_memory ()
{
  ebitset_free_list = nullptr;
  if (ebitset_obstack_init)
    {
      obstack_free (&ebitset_obstack, nullptr);
      ebitset_obstack_init = false;
    }
}
