// Sets of bit indices behind a table of operations per representation:
// creation, inline bit access, dispatching calls, iteration and dumps.
#ifndef QUARN_BITSET_HH
#define QUARN_BITSET_HH

#include <cstdio>

#include "bitset-base.hh"
#include "bitset_stats.hh"

struct obstack;

// The state of one walk over the set bits (BITSET_FOR_EACH).
struct bitset_iterator
{
  bitset_bindex list[BITSET_LIST_SIZE];
  bitset_bindex next;   // the cursor handed to the list operation
  bitset_bindex num;    // indices in the current batch
  bitset_bindex i;      // position in the batch
};

// Creation and release.
bitset_type bitset_type_choose (bitset_bindex n_bits, unsigned attr);
size_t bitset_bytes (bitset_type type, bitset_bindex n_bits);
bitset bitset_init (bitset bset, bitset_bindex n_bits, bitset_type type);
bitset bitset_alloc (bitset_bindex n_bits, bitset_type type);
bitset bitset_create (bitset_bindex n_bits, unsigned attr);
bitset bitset_obstack_alloc (struct obstack *bobstack, bitset_bindex n_bits,
                             bitset_type type);
void bitset_free (bitset bset);
void bitset_obstack_free (bitset bset);
// Drop the element storage of the list and table representations; only
// when no such set is alive.
void bitset_release_memory ();

bitset_type bitset_type_get (bitset bset);
char const *bitset_type_name_get (bitset bset);
bool bitset_compatible_p (bitset bset1, bitset bset2);

// Inline bit access: a bit inside the window is reached without a call.
inline void
bitset_set (bitset bset, bitset_bindex bitno)
{
  bitset_windex offset = bitno / BITSET_WORD_BITS - bset->b.cindex;
  if (offset < bset->b.csize)
    bset->b.cdata[offset] |= bitset_bit (bitno);
  else
    bset->b.vtable->set (bset, bitno);
}

inline void
bitset_reset (bitset bset, bitset_bindex bitno)
{
  bitset_windex offset = bitno / BITSET_WORD_BITS - bset->b.cindex;
  if (offset < bset->b.csize)
    bset->b.cdata[offset] &= ~bitset_bit (bitno);
  else
    bset->b.vtable->reset (bset, bitno);
}

inline bool
bitset_test (bitset bset, bitset_bindex bitno)
{
  bitset_windex offset = bitno / BITSET_WORD_BITS - bset->b.cindex;
  if (offset < bset->b.csize)
    return (bset->b.cdata[offset] >> (bitno % BITSET_WORD_BITS)) & 1;
  return bset->b.vtable->test (bset, bitno);
}

// Dispatching calls: each goes through the table of the operand that owns
// the slot (the only or first source, else the destination).
inline bool
bitset_toggle (bitset src, bitset_bindex bitno)
{
  return src->b.vtable->toggle (src, bitno);
}

inline bitset_bindex
bitset_resize (bitset src, bitset_bindex size)
{
  return src->b.vtable->resize (src, size);
}

inline bitset_bindex
bitset_size (bitset src)
{
  return src->b.vtable->size (src);
}

inline bitset_bindex
bitset_count (bitset src)
{
  return src->b.vtable->count (src);
}

inline bool
bitset_empty_p (bitset dst)
{
  return dst->b.vtable->empty_p (dst);
}

inline void
bitset_ones (bitset dst)
{
  dst->b.vtable->ones (dst);
}

inline void
bitset_zero (bitset dst)
{
  dst->b.vtable->zero (dst);
}

inline void
bitset_copy (bitset dst, bitset src)
{
  src->b.vtable->copy (dst, src);
}

inline bool
bitset_disjoint_p (bitset dst, bitset src)
{
  return src->b.vtable->disjoint_p (dst, src);
}

inline bool
bitset_equal_p (bitset dst, bitset src)
{
  return src->b.vtable->equal_p (dst, src);
}

inline void
bitset_not (bitset dst, bitset src)
{
  src->b.vtable->not_ (dst, src);
}

// True when every bit of SRC is in DST.
inline bool
bitset_subset_p (bitset dst, bitset src)
{
  return src->b.vtable->subset_p (dst, src);
}

inline void
bitset_and (bitset dst, bitset src1, bitset src2)
{
  src1->b.vtable->and_ (dst, src1, src2);
}

inline bool
bitset_and_cmp (bitset dst, bitset src1, bitset src2)
{
  return src1->b.vtable->and_cmp (dst, src1, src2);
}

inline void
bitset_andn (bitset dst, bitset src1, bitset src2)
{
  src1->b.vtable->andn (dst, src1, src2);
}

inline bool
bitset_andn_cmp (bitset dst, bitset src1, bitset src2)
{
  return src1->b.vtable->andn_cmp (dst, src1, src2);
}

inline void
bitset_or (bitset dst, bitset src1, bitset src2)
{
  src1->b.vtable->or_ (dst, src1, src2);
}

inline bool
bitset_or_cmp (bitset dst, bitset src1, bitset src2)
{
  return src1->b.vtable->or_cmp (dst, src1, src2);
}

inline void
bitset_xor (bitset dst, bitset src1, bitset src2)
{
  src1->b.vtable->xor_ (dst, src1, src2);
}

inline bool
bitset_xor_cmp (bitset dst, bitset src1, bitset src2)
{
  return src1->b.vtable->xor_cmp (dst, src1, src2);
}

inline void
bitset_and_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  src1->b.vtable->and_or (dst, src1, src2, src3);
}

inline bool
bitset_and_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return src1->b.vtable->and_or_cmp (dst, src1, src2, src3);
}

inline void
bitset_andn_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  src1->b.vtable->andn_or (dst, src1, src2, src3);
}

inline bool
bitset_andn_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return src1->b.vtable->andn_or_cmp (dst, src1, src2, src3);
}

inline void
bitset_or_and (bitset dst, bitset src1, bitset src2, bitset src3)
{
  src1->b.vtable->or_and (dst, src1, src2, src3);
}

inline bool
bitset_or_and_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return src1->b.vtable->or_and_cmp (dst, src1, src2, src3);
}

// Store up to NUM set bits from *NEXT upward into LIST; *NEXT is left where
// the next call continues.  Fewer than NUM means the end was reached.
inline bitset_bindex
bitset_list (bitset bset, bitset_bindex *list, bitset_bindex num,
             bitset_bindex *next)
{
  return bset->b.vtable->list (bset, list, num, next);
}

// The same downward; the cursor counts from the representation's top, so
// cursor 0 starts at the highest bit.
inline bitset_bindex
bitset_list_reverse (bitset bset, bitset_bindex *list, bitset_bindex num,
                     bitset_bindex *next)
{
  return bset->b.vtable->list_reverse (bset, list, num, next);
}

// Queries; BITSET_BINDEX_MAX when no bit is found.
bitset_bindex bitset_next (bitset src, bitset_bindex bitno);
bitset_bindex bitset_first (bitset src);
bitset_bindex bitset_prev (bitset src, bitset_bindex bitno);
bitset_bindex bitset_last (bitset src);
bool bitset_only_set_p (bitset src, bitset_bindex bitno);

// Printing: the indices each followed by a blank, no final newline.
void bitset_dump (FILE *file, bitset bset);
// On standard error: "n_bits = N, set = {...}\n"; nothing for null.
void debug_bitset (bitset bset);

// Make *IT hold the next index of a walk at IT->list[IT->i], refilling the
// batch from BSET as needed; false when the walk is over.
inline bool
bitset_iterator_advance (bitset_iterator *it, bitset bset, bool reverse)
{
  if (it->i < it->num)
    return true;
  if (it->num < BITSET_LIST_SIZE)
    return false;
  it->num = (reverse ? bitset_list_reverse : bitset_list)
    (bset, it->list, BITSET_LIST_SIZE, &it->next);
  it->i = 0;
  return it->num != 0;
}

// Walk the set bits of BSET upward from bit MIN, assigning each to INDEX;
// `break' leaves the whole walk.
#define BITSET_FOR_EACH(ITER, BSET, INDEX, MIN)                         \
  for ((ITER).next = (MIN), (ITER).num = (ITER).i = BITSET_LIST_SIZE;   \
       bitset_iterator_advance (&(ITER), (BSET), false)                 \
         && ((INDEX) = (ITER).list[(ITER).i], true);                    \
       ++(ITER).i)

// The same downward from the reverse cursor MIN (0: the highest bit).
#define BITSET_FOR_EACH_REVERSE(ITER, BSET, INDEX, MIN)                 \
  for ((ITER).next = (MIN), (ITER).num = (ITER).i = BITSET_LIST_SIZE;   \
       bitset_iterator_advance (&(ITER), (BSET), true)                  \
         && ((INDEX) = (ITER).list[(ITER).i], true);                    \
       ++(ITER).i)

#endif
