// Linked-list sets: a doubly linked list of 64-bit elements in ascending
// order of position.  The element used last is the window, and searches
// walk from it.  Elements come from a process-wide free list and buffer.
#include "lbitset.hh"

#include <cstdlib>
#include <cstring>

#include "bitset.hh"
#include "obstack-finish.hh"
#include "xmalloc.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

namespace
{

// Words per element. An element's index is the number of its first word, a multiple of 2, so the
// element at index 4 covers words 4 and 5, bits 128 to 191.
constexpr bitset_windex ELT_WORDS = 2;
constexpr bitset_bindex ELT_BITS = ELT_WORDS * BITSET_WORD_BITS;
// The word index of a source that has run out, in the merge.
constexpr bitset_windex WINDEX_END = 2147483647;

// What lbitset_elt_find does when no element holds the word: return null, link in a zeroed
// element, or return a shared zero element.
enum lbitset_find_mode
{
  LBITSET_FIND,
  LBITSET_CREATE,
  LBITSET_SUBST
};

// Stands for a missing element.
lbitset_elt lbitset_zero_elts[3];

// Released elements of all list sets, linked through next. The list and the obstack below are
// shared without locking, so two threads must not change list sets at the same time.
lbitset_elt *lbitset_free_list;
struct obstack lbitset_obstack;
bool lbitset_obstack_init;

lbitset_elt *&
head (bitset bset)
{
  return bset->l.head;
}

lbitset_elt *&
tail (bitset bset)
{
  return bset->l.tail;
}

// The element of the window; only meaningful while csize is not 0.
lbitset_elt *
current (bitset bset)
{
  return reinterpret_cast<lbitset_elt *> (
    reinterpret_cast<char *> (bset->b.cdata) - offsetof (lbitset_elt, words));
}

void
window_set (bitset bset, lbitset_elt *elt)
{
  bset->b.cindex = elt->index;
  bset->b.csize = ELT_WORDS;
  bset->b.cdata = elt->words;
}

void
window_clear (bitset bset)
{
  bset->b.csize = 0;
  bset->b.cdata = nullptr;
}

// A recycled element still has its old words, index and links; the caller must set them all, or
// use lbitset_elt_calloc for zeroed words.
lbitset_elt *
lbitset_elt_alloc ()
{
  if (lbitset_free_list)
    {
      lbitset_elt *elt = lbitset_free_list;
      lbitset_free_list = elt->next;
      return elt;
    }
  if (!lbitset_obstack_init)
    {
      obstack_init (&lbitset_obstack);
      lbitset_obstack_init = true;
    }
  return static_cast<lbitset_elt *> (
    obstack_alloc (&lbitset_obstack, sizeof (lbitset_elt)));
}

lbitset_elt *
lbitset_elt_calloc ()
{
  lbitset_elt *elt = lbitset_elt_alloc ();
  memset (elt->words, 0, sizeof elt->words);
  return elt;
}

void
lbitset_elt_free (lbitset_elt *elt)
{
  elt->next = lbitset_free_list;
  lbitset_free_list = elt;
}

bool
lbitset_elt_zero_p (lbitset_elt const *elt)
{
  return !elt->words[0] && !elt->words[1];
}

// Splice ELT out and release it; the window moves to a neighbour.
void
lbitset_elt_unlink (bitset bset, lbitset_elt *elt)
{
  lbitset_elt *next = elt->next;
  lbitset_elt *prev = elt->prev;
  if (prev)
    prev->next = next;
  if (next)
    next->prev = prev;
  if (head (bset) == elt)
    head (bset) = next;
  if (tail (bset) == elt)
    tail (bset) = prev;
  // Must come before the release below: a window left on a freed element would read or change
  // words that another set may take over.
  if (bset->b.csize && current (bset) == elt)
    {
      if (next)
        window_set (bset, next);
      else if (prev)
        window_set (bset, prev);
      else
        window_clear (bset);
    }
  lbitset_elt_free (elt);
}

// Cut the list before ELT and release ELT and everything after it.
void
lbitset_prune (bitset bset, lbitset_elt *elt)
{
  if (!elt)
    return;
  if (elt->prev)
    {
      tail (bset) = elt->prev;
      elt->prev->next = nullptr;
      window_set (bset, tail (bset));
    }
  else
    {
      head (bset) = tail (bset) = nullptr;
      window_clear (bset);
    }
  while (elt)
    {
      lbitset_elt *next = elt->next;
      lbitset_elt_free (elt);
      elt = next;
    }
}

// Removes the all-zero elements that lbitset_reset or lbitset_not can leave, so that afterwards a
// non-null head means a set bit.
void
lbitset_weed (bitset bset)
{
  for (lbitset_elt *elt = head (bset), *next; elt; elt = next)
    {
      next = elt->next;
      if (lbitset_elt_zero_p (elt))
        lbitset_elt_unlink (bset, elt);
    }
}

// Insert ELT in order, walking from the window; ELT becomes the window.
void
lbitset_elt_link (bitset bset, lbitset_elt *elt)
{
  // The list must not hold this index yet, as a second element would be linked beside the first.
  // With indexes 0, 4 and 8 and the window on 8, index 2 walks back to 4 and goes in before it.
  bitset_windex windex = elt->index;
  if (!head (bset))
    {
      elt->next = elt->prev = nullptr;
      head (bset) = tail (bset) = elt;
    }
  else
    {
      lbitset_elt *ptr = bset->b.csize ? current (bset) : head (bset);
      if (windex < ptr->index)
        {
          while (ptr->prev && ptr->prev->index > windex)
            ptr = ptr->prev;
          elt->prev = ptr->prev;
          elt->next = ptr;
          if (ptr->prev)
            ptr->prev->next = elt;
          else
            head (bset) = elt;
          ptr->prev = elt;
        }
      else
        {
          while (ptr->next && ptr->next->index < windex)
            ptr = ptr->next;
          elt->next = ptr->next;
          elt->prev = ptr;
          if (ptr->next)
            ptr->next->prev = elt;
          else
            tail (bset) = elt;
          ptr->next = elt;
        }
    }
  window_set (bset, elt);
}

// The element holding word WINDEX, searched from the window the short way.
lbitset_elt *
lbitset_elt_find (bitset bset, bitset_windex windex, lbitset_find_mode mode)
{
  lbitset_elt *elt = head (bset);
  if (bset->b.csize)
    {
      // A hit needs no walk. The test relies on unsigned arithmetic: a windex below cindex wraps
      // to a huge difference and fails.
      if (windex - bset->b.cindex < bset->b.csize)
        return current (bset);
      elt = current (bset);
    }
  if (elt)
    {
      // Either walk may stop at an element that does not hold windex, so the range test after it
      // decides. In a list of 0 and 6, word 3 searched from 0 stops at 6; 3 - 6 wraps and counts
      // as missing.
      if (windex < elt->index)
        while (elt->prev && elt->index > windex)
          elt = elt->prev;
      else
        while (elt->next && elt->index + 1 < windex)
          elt = elt->next;
      if (windex - elt->index < ELT_WORDS)
        {
          window_set (bset, elt);
          return elt;
        }
    }
  switch (mode)
    {
    case LBITSET_FIND:
      return nullptr;
    case LBITSET_CREATE:
      elt = lbitset_elt_calloc ();
      elt->index = windex - windex % ELT_WORDS;
      lbitset_elt_link (bset, elt);
      return elt;
    case LBITSET_SUBST:
      // Shared by the callers, so it must not be written to. Its index is 0 whatever windex was,
      // so its words must be picked by position.
      return &lbitset_zero_elts[0];
    default:
      abort ();
    }
}

// Clear the bits at and above n_bits in the element of the last word.
// That element is looked up rather than assumed to be the tail, since a
// list set may hold bits beyond its size.
void
lbitset_unused_clear (bitset dst)
{
  bitset_bindex n_bits = dst->b.n_bits;
  if (!(n_bits % ELT_BITS))
    return;
  bitset_windex windex = n_bits / BITSET_WORD_BITS;
  lbitset_elt *elt = lbitset_elt_find (dst, windex, LBITSET_FIND);
  if (!elt)
    return;
  // For 70 bits the last element starts at word 2: a mask of 63 keeps bits 64 to 69, and the loop
  // clears word 3. For 96 bits the mask is 0, so word 3 is cleared whole.
  bitset_windex w = windex - elt->index;
  elt->words[w] &= bitset_bit (n_bits) - 1;
  for (w++; w < ELT_WORDS; w++)
    elt->words[w] = 0;
}

void
lbitset_set (bitset dst, bitset_bindex bitno)
{
  bitset_windex windex = bitno / BITSET_WORD_BITS;
  // Brings the element into the window, which makes cdata and cindex valid for the next line.
  lbitset_elt_find (dst, windex, LBITSET_CREATE);
  dst->b.cdata[windex - dst->b.cindex] |= bitset_bit (bitno);
}

void
lbitset_reset (bitset dst, bitset_bindex bitno)
{
  bitset_windex windex = bitno / BITSET_WORD_BITS;
  // With no element the bit is already 0. Clearing the last set bit leaves an all-zero element
  // linked, so a non-null head does not prove that the set has bits.
  if (lbitset_elt_find (dst, windex, LBITSET_FIND))
    dst->b.cdata[windex - dst->b.cindex] &= ~bitset_bit (bitno);
}

// Reading also moves the window to the element found, so a test changes the set's record and later
// searches start there.
bool
lbitset_test (bitset src, bitset_bindex bitno)
{
  bitset_windex windex = bitno / BITSET_WORD_BITS;
  lbitset_elt *elt = lbitset_elt_find (src, windex, LBITSET_FIND);
  if (!elt)
    return false;
  return (elt->words[windex - elt->index] >> (bitno % BITSET_WORD_BITS)) & 1;
}

bitset_bindex
lbitset_resize (bitset src, bitset_bindex size)
{
  src->b.n_bits = size;
  return size;
}

void
lbitset_zero (bitset dst)
{
  lbitset_prune (dst, head (dst));
}

void
lbitset_free (bitset bset)
{
  lbitset_zero (bset);
}

// Drops zero elements on the way and stops at the first one with a set bit, so the query can
// change the list but not which bits are set.
bool
lbitset_empty_p (bitset dst)
{
  for (lbitset_elt *elt = head (dst), *next; elt; elt = next)
    {
      next = elt->next;
      if (!lbitset_elt_zero_p (elt))
        return false;
      lbitset_elt_unlink (dst, elt);
    }
  return true;
}

void
lbitset_ones (bitset dst)
{
  bitset_windex n = bitset_nwords (bitset_size (dst));
  for (bitset_windex i = 0; i < n; i += ELT_WORDS)
    {
      lbitset_elt *elt = lbitset_elt_find (dst, i, LBITSET_CREATE);
      elt->words[0] = elt->words[1] = BITSET_WORD_ALL;
    }
  lbitset_unused_clear (dst);
}

// A missing source element reads as zeros and becomes all ones. For an empty source and a dst of
// 70 bits, two elements are filled and the second is then trimmed, leaving bits 0 to 69. Full
// source elements turn into zero ones, which the weeding removes.
void
lbitset_not (bitset dst, bitset src)
{
  bitset_windex n = bitset_nwords (bitset_size (dst));
  for (bitset_windex i = 0; i < n; i += ELT_WORDS)
    {
      lbitset_elt *selt = lbitset_elt_find (src, i, LBITSET_SUBST);
      bitset_word w0 = ~selt->words[0];
      bitset_word w1 = ~selt->words[1];
      lbitset_elt *delt = lbitset_elt_find (dst, i, LBITSET_CREATE);
      delt->words[0] = w0;
      delt->words[1] = w1;
    }
  lbitset_unused_clear (dst);
  lbitset_weed (dst);
}

bool
lbitset_equal_p (bitset dst, bitset src)
{
  if (dst == src)
    return true;
  // Without zero elements, equal sets have equal lists, so one parallel walk is enough. Both
  // arguments may lose elements here.
  lbitset_weed (src);
  lbitset_weed (dst);
  lbitset_elt *selt = head (src);
  lbitset_elt *delt = head (dst);
  for (; selt && delt; selt = selt->next, delt = delt->next)
    if (selt->index != delt->index
        || memcmp (selt->words, delt->words, sizeof selt->words))
      return false;
  return !selt && !delt;
}

// DST becomes a copy of SRC, zero elements included; the window is the
// first element.
void
lbitset_copy1 (bitset dst, bitset src)
{
  if (dst == src)
    return;
  lbitset_zero (dst);
  lbitset_elt *prev = nullptr;
  for (lbitset_elt *selt = head (src); selt; selt = selt->next)
    {
      lbitset_elt *elt = lbitset_elt_alloc ();
      elt->index = selt->index;
      memcpy (elt->words, selt->words, sizeof elt->words);
      elt->prev = prev;
      elt->next = nullptr;
      if (prev)
        prev->next = elt;
      else
        head (dst) = elt;
      prev = elt;
    }
  tail (dst) = prev;
  if (head (dst))
    window_set (dst, head (dst));
}

// A source of another representation goes through the generic copy: the
// list copy would read its record as a list.
void
lbitset_copy (bitset dst, bitset src)
{
  if (dst->b.vtable == src->b.vtable)
    lbitset_copy1 (dst, src);
  else
    bitset_copy_ (dst, src);
}

bool
lbitset_copy_cmp (bitset dst, bitset src)
{
  if (dst == src)
    return false;
  // An empty DST changes when it receives a bit, not merely an element:
  // SRC may hold elements that are all zero.
  if (!head (dst))
    {
      lbitset_copy1 (dst, src);
      return !lbitset_empty_p (dst);
    }
  if (lbitset_equal_p (dst, src))
    return false;
  lbitset_copy1 (dst, src);
  return true;
}

// Tells whether src is contained in dst, not the reverse. Both lists ascend, so delt just moves
// forward; where dst has no element, zeros stand in and a set bit of src fails the test.
bool
lbitset_subset_p (bitset dst, bitset src)
{
  lbitset_elt const *delt = head (dst);
  for (lbitset_elt const *selt = head (src); selt; selt = selt->next)
    {
      while (delt && delt->index < selt->index)
        delt = delt->next;
      lbitset_elt const *d = delt && delt->index == selt->index
                               ? delt : &lbitset_zero_elts[1];
      for (bitset_windex j = 0; j < ELT_WORDS; j++)
        if (selt->words[j] & ~d->words[j])
          return false;
    }
  return true;
}

bool
lbitset_disjoint_p (bitset dst, bitset src)
{
  lbitset_elt const *delt = head (dst);
  lbitset_elt const *selt = head (src);
  // An element without a partner at its index cannot overlap, so the lower one is skipped. The end
  // of either list settles the answer.
  while (selt && delt)
    if (selt->index < delt->index)
      selt = selt->next;
    else if (delt->index < selt->index)
      delt = delt->next;
    else
      {
        for (bitset_windex j = 0; j < ELT_WORDS; j++)
          if (selt->words[j] & delt->words[j])
            return false;
        selt = selt->next;
        delt = delt->next;
      }
  return true;
}

// Empty DST; true when it held a set bit.
bool
lbitset_clear_cmp (bitset dst)
{
  lbitset_weed (dst);
  bool changed = head (dst) != nullptr;
  lbitset_zero (dst);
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

// elt must have a higher index than the tail. The caller sets its index and, once the list is
// complete, the window.
void
append (bitset dst, lbitset_elt *elt)
{
  elt->next = nullptr;
  elt->prev = tail (dst);
  if (tail (dst))
    tail (dst)->next = elt;
  else
    head (dst) = elt;
  tail (dst) = elt;
}

// DST = SRC1 op SRC2 by a merge of the two lists in index order, reusing
// DST's old element of each index.  Each source is advanced before the
// element it left can be reused, so DST may be either source.
bool
lbitset_op3_cmp (bitset dst, bitset src1, bitset src2, bitset_ops op)
{
  lbitset_elt *selt1 = head (src1);
  lbitset_elt *selt2 = head (src2);
  lbitset_elt *delt = head (dst);
  // The old elements stay reachable through delt while dst is rebuilt from empty. The window is
  // cleared because its element may be freed on the way.
  head (dst) = tail (dst) = nullptr;
  window_clear (dst);
  bool changed = false;
  while (selt1 || selt2)
    {
      bitset_windex windex1 = selt1 ? selt1->index : WINDEX_END;
      bitset_windex windex2 = selt2 ? selt2->index : WINDEX_END;
      // With src1 at 0 and 4 and src2 at 4, the first round pairs element 0 with zeros and the
      // second pairs the two at 4. WINDEX_END keeps a finished list from being chosen while the
      // other still has elements.
      bitset_windex windex = windex1 < windex2 ? windex1 : windex2;
      lbitset_elt const *s1 = &lbitset_zero_elts[0];
      lbitset_elt const *s2 = &lbitset_zero_elts[0];
      if (windex1 == windex)
        {
          s1 = selt1;
          selt1 = selt1->next;
        }
      if (windex2 == windex)
        {
          s2 = selt2;
          selt2 = selt2->next;
        }
      while (delt && delt->index < windex)
        {
          lbitset_elt *old = delt;
          delt = delt->next;
          lbitset_elt_free (old);
          changed = true;
        }
      lbitset_elt *elt;
      if (delt && delt->index == windex)
        {
          elt = delt;
          delt = delt->next;
        }
      else
        elt = lbitset_elt_calloc ();
      for (bitset_windex j = 0; j < ELT_WORDS; j++)
        {
          // Each word is read from both sources before the same word is written, so elt may also
          // be s1 or s2. A new element starts at zero, so a bit set in it counts as a change.
          bitset_word w = combine (s1->words[j], s2->words[j], op);
          if (w != elt->words[j])
            {
              elt->words[j] = w;
              changed = true;
            }
        }
      // Zero results are not linked, so the finished list has no empty elements.
      if (lbitset_elt_zero_p (elt))
        lbitset_elt_free (elt);
      else
        {
          elt->index = windex;
          append (dst, elt);
        }
    }
  while (delt)
    {
      lbitset_elt *old = delt;
      delt = delt->next;
      lbitset_elt_free (old);
      changed = true;
    }
  if (tail (dst))
    window_set (dst, tail (dst));
  return changed;
}

bool
lbitset_and_cmp (bitset dst, bitset src1, bitset src2)
{
  if (!head (src1) || !head (src2))
    return lbitset_clear_cmp (dst);
  return lbitset_op3_cmp (dst, src1, src2, BITSET_OP_AND);
}

bool
lbitset_andn_cmp (bitset dst, bitset src1, bitset src2)
{
  // Tested before src1: with nothing to remove, the result is src1 as it stands, even if that is
  // empty.
  if (!head (src2))
    return lbitset_copy_cmp (dst, src1);
  if (!head (src1))
    return lbitset_clear_cmp (dst);
  return lbitset_op3_cmp (dst, src1, src2, BITSET_OP_ANDN);
}

bool
lbitset_or_cmp (bitset dst, bitset src1, bitset src2)
{
  if (!head (src2))
    return lbitset_copy_cmp (dst, src1);
  if (!head (src1))
    return lbitset_copy_cmp (dst, src2);
  return lbitset_op3_cmp (dst, src1, src2, BITSET_OP_OR);
}

bool
lbitset_xor_cmp (bitset dst, bitset src1, bitset src2)
{
  if (!head (src2))
    return lbitset_copy_cmp (dst, src1);
  if (!head (src1))
    return lbitset_copy_cmp (dst, src2);
  return lbitset_op3_cmp (dst, src1, src2, BITSET_OP_XOR);
}

void
lbitset_and (bitset dst, bitset src1, bitset src2)
{
  lbitset_and_cmp (dst, src1, src2);
}

void
lbitset_andn (bitset dst, bitset src1, bitset src2)
{
  lbitset_andn_cmp (dst, src1, src2);
}

void
lbitset_or (bitset dst, bitset src1, bitset src2)
{
  lbitset_or_cmp (dst, src1, src2);
}

void
lbitset_xor (bitset dst, bitset src1, bitset src2)
{
  lbitset_xor_cmp (dst, src1, src2);
}

// Stores up to num set bits in ascending order, starting at bit *next, and leaves in *next the
// place where a further call on the same set resumes.
bitset_bindex
lbitset_list (bitset bset, bitset_bindex *list, bitset_bindex num,
              bitset_bindex *next)
{
  lbitset_elt *elt = head (bset);
  if (!elt)
    return 0;
  bitset_bindex bitno = *next;
  bitset_bindex count = 0;
  if (bitno)
    {
      bitset_windex windex = bitno / BITSET_WORD_BITS;
      // Skip from the window when it lies before the cursor: walks in
      // batches then cost no rescan from the head.
      if (bset->b.csize && current (bset)->index <= windex)
        elt = current (bset);
      while (elt && elt->index + ELT_WORDS <= windex)
        elt = elt->next;
      if (!elt)
        return 0;
      if (windex >= elt->index)
        {
          for (bitset_windex w = windex - elt->index; w < ELT_WORDS; w++)
            {
              bitset_bindex bitoff = (elt->index + w) * BITSET_WORD_BITS;
              bitset_word word = elt->words[w];
              // Hides the bits below the cursor in its own word: for bitno 37 that is word 1, with
              // bits 0 to 4 masked off.
              if (w == windex - elt->index)
                word &= BITSET_WORD_ALL << (bitno % BITSET_WORD_BITS);
              if (bitset_list_word (word, bitoff, list, &count, num, next))
                return count;
            }
          *next = (elt->index + ELT_WORDS) * BITSET_WORD_BITS;
          elt = elt->next;
        }
    }
  for (; elt; elt = elt->next)
    {
      bitset_bindex bitoff = elt->index * BITSET_WORD_BITS;
      // When the whole element is sure to fit, its bits are stored without a limit test; otherwise
      // bitset_list_word can end the batch.
      if (count + ELT_BITS < num)
        for (bitset_windex w = 0; w < ELT_WORDS; w++)
          for (bitset_word word = elt->words[w]; word; word &= word - 1)
            list[count++] = bitoff + w * BITSET_WORD_BITS
                            + __builtin_ctz (word);
      else
        for (bitset_windex w = 0; w < ELT_WORDS; w++)
          if (bitset_list_word (elt->words[w], bitoff + w * BITSET_WORD_BITS,
                                list, &count, num, next))
            return count;
      *next = bitoff + ELT_BITS;
    }
  return count;
}

// Descending list; the cursor counts down from the end of the tail element.
bitset_bindex
lbitset_list_reverse (bitset bset, bitset_bindex *list, bitset_bindex num,
                      bitset_bindex *next)
{
  lbitset_elt *elt = tail (bset);
  if (!elt)
    return 0;
  // The cursor is a distance from the end of the tail element, not from the set's size, so the
  // tail must stay the same between calls. With the tail at index 2 the end is 128; if a batch
  // stops after bit 70, *next is 58 and the next call starts at bit 69.
  bitset_bindex n_bits = (elt->index + ELT_WORDS) * BITSET_WORD_BITS;
  bitset_bindex rbitno = *next;
  if (rbitno >= n_bits)
    return 0;
  bitset_bindex bitno = n_bits - (rbitno + 1);
  bitset_windex windex = bitno / BITSET_WORD_BITS;
  while (elt && windex < elt->index)
    elt = elt->prev;
  if (!elt)
    return 0;
  unsigned bitcnt = bitno % BITSET_WORD_BITS;
  if (windex >= elt->index + ELT_WORDS)
    {
      windex = elt->index + ELT_WORDS - 1;
      bitcnt = BITSET_WORD_BITS - 1;
    }
  bitset_bindex count = 0;
  bitset_bindex bitoff = 0;
  for (; elt; elt = elt->prev)
    {
      for (bitset_windex w = windex - elt->index + 1; w-- > 0;)
        {
          bitoff = (elt->index + w) * BITSET_WORD_BITS;
          // Keeps bits 0 to bitcnt; a bitcnt of 5 gives a mask of 63. Just the first word can be
          // partial, as bitcnt is 31 afterwards.
          bitset_word word
            = elt->words[w] & (BITSET_WORD_ALL >> (31 - bitcnt));
          for (; word; word &= ~bitset_bit (31 - __builtin_clz (word)))
            {
              unsigned top = 31 - __builtin_clz (word);
              list[count++] = bitoff + top;
              // Tested after storing, so num must be at least 1.
              if (count >= num)
                {
                  *next = n_bits - (bitoff + top);
                  return count;
                }
            }
          bitcnt = BITSET_WORD_BITS - 1;
        }
      if (elt->prev)
        windex = elt->prev->index + ELT_WORDS - 1;
    }
  // The word below the last one scanned, wrapping below 0 for word 0.
  bitoff -= BITSET_WORD_BITS;
  *next = n_bits - (bitoff + 1);
  // With the head at index 0 and n_bits 128, *next is now 159; that is not below n_bits, so the
  // next call returns 0.
  return count;
}

// Filled by position, so the order must follow the fields of bitset_vtable; swapping two functions
// of the same type, such as lbitset_and and lbitset_andn, would still compile.
constexpr bitset_vtable lbitset_vtable = {
  lbitset_set, lbitset_reset, bitset_toggle_, lbitset_test,
  lbitset_resize, bitset_size_, bitset_count_, lbitset_empty_p,
  lbitset_ones, lbitset_zero, lbitset_copy, lbitset_disjoint_p,
  lbitset_equal_p, lbitset_not, lbitset_subset_p,
  lbitset_and, lbitset_and_cmp, lbitset_andn, lbitset_andn_cmp,
  lbitset_or, lbitset_or_cmp, lbitset_xor, lbitset_xor_cmp,
  bitset_and_or_, bitset_and_or_cmp_, bitset_andn_or_, bitset_andn_or_cmp_,
  bitset_or_and_, bitset_or_and_cmp_,
  lbitset_list, lbitset_list_reverse, lbitset_free, BITSET_LIST,
};

} // namespace

size_t
lbitset_bytes (bitset_bindex)
{
  return sizeof (lbitset_struct);
}

// bset must arrive zeroed: head, tail and csize are not set here, and the first search reads them.
bitset
lbitset_init (bitset bset, bitset_bindex n_bits)
{
  bset->b.n_bits = n_bits;
  bset->b.vtable = &lbitset_vtable;
  return bset;
}

// The elements of all list sets live in this obstack, so a set that still holds some must not be
// used afterwards. The free list is dropped because its elements go too; the next allocation from
// an empty free list sets the obstack up again.
void
lbitset_release_memory ()
{
  lbitset_free_list = nullptr;
  if (lbitset_obstack_init)
    {
      obstack_free (&lbitset_obstack, nullptr);
      lbitset_obstack_init = false;
    }
}

void
debug_lbitset (bitset bset)
{
  if (!bset)
    return;
  for (lbitset_elt const *elt = head (bset); elt; elt = elt->next)
    {
      fprintf (stderr, "Elt %lu\n", (unsigned long) elt->index);
      for (unsigned w = 0; w < ELT_WORDS; w++)
        {
          fprintf (stderr, "  Word %u:", w);
          for (unsigned j = 0; j < BITSET_WORD_BITS; j++)
            if ((elt->words[w] >> j) & 1)
              fprintf (stderr, " %u", j);
          fprintf (stderr, "\n");
        }
    }
}
