// Fixed-size array sets: the words follow the header and the window covers
// them all, so every in-range bit access is inline and each operation is
// one loop over the words.
#include "abitset.hh"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bitset.hh"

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

// Words combined together.  Two operands are either the same set or apart,
// so reading a chunk of every source before writing the destination's
// chunk is right even in place; GCC's vector types turn each chunk into
// one instruction where the compiler would not vectorise the word loop.
typedef bitset_word word_chunk __attribute__ ((vector_size (16)));
// 16 bytes of 4-byte words: 4 words to a chunk.
constexpr bitset_windex CHUNK_WORDS = sizeof (word_chunk) / sizeof (bitset_word);

word_chunk
load (bitset_word const *p)
{
  // Copying the bytes avoids assuming that P is aligned to 16 bytes, which reading through a
  // word_chunk pointer would do.
  word_chunk chunk;
  memcpy (&chunk, p, sizeof chunk);
  return chunk;
}

bool
nonzero (word_chunk chunk)
{
  // The four lanes are written out, so this must change together with the vector size.
  return chunk[0] | chunk[1] | chunk[2] | chunk[3];
}

// DST = OP (SRC...) word by word over DST's words.  With CMP, a word is
// stored only when it changes, and the result tells whether one did.
template <bool cmp, typename Op, typename... Src>
bool
combine (Op op, bitset dst, Src... src)
{
  // The length comes from DST alone, so every source must have at least as many words.
  bitset_word *d = words (dst);
  bitset_windex n = nwords (dst), i = 0;
  bool changed = false;
  // With n = 10 this loop handles words 0-3 and 4-7, and the loop below handles words 8 and 9.
  for (; i + CHUNK_WORDS <= n; i += CHUNK_WORDS)
    {
      word_chunk w = op (load (words (src) + i)...);
      if constexpr (cmp)
        {
          // The exclusive or is nonzero exactly where the new chunk differs from the old one. The
          // old value is read before the store, so the test also holds when DST is one of the
          // sources.
          if (!nonzero (w ^ load (d + i)))
            continue;
          changed = true;
        }
      memcpy (d + i, &w, sizeof w);
    }
  for (; i < n; i++)
    {
      bitset_word w = op (words (src)[i]...);
      if constexpr (cmp)
        {
          if (w == d[i])
            continue;
          changed = true;
        }
      d[i] = w;
    }
  return changed;
}

// The parameters are auto because combine calls each operation with chunks and then with single
// words. Every complement is masked by another operand, so if the unused bits of the sources are
// 0, those of the result are too and no clearing is needed afterwards.
constexpr auto op_and = [] (auto a, auto b) { return a & b; };
constexpr auto op_andn = [] (auto a, auto b) { return a & ~b; };
constexpr auto op_or = [] (auto a, auto b) { return a | b; };
constexpr auto op_xor = [] (auto a, auto b) { return a ^ b; };
constexpr auto op_and_or = [] (auto a, auto b, auto c) { return (a & b) | c; };
constexpr auto op_andn_or = [] (auto a, auto b, auto c)
{ return (a & ~b) | c; };
constexpr auto op_or_and = [] (auto a, auto b, auto c) { return (a | b) & c; };

// Reached only for a bit beyond the last word.
void
abitset_set (bitset, bitset_bindex)
{
  abort ();
}

// A bit beyond the last word is never in the set, so there is nothing to remove.
void
abitset_reset (bitset, bitset_bindex)
{
}

bool
abitset_test (bitset, bitset_bindex)
{
  return false;
}

// A fixed set accepts only the size it already has; any other request ends the program.
bitset_bindex
abitset_resize (bitset src, bitset_bindex size)
{
  if (bitset_size (src) != size)
    abort ();
  return size;
}

void
abitset_copy (bitset dst, bitset src)
{
  // Needed for more than speed: bitset_copy_ clears DST first and would lose the contents if both
  // were the same set.
  if (dst == src)
    return;
  // Equal tables mean the same word layout, so the words can be copied directly. A one-word set
  // and a longer array have different tables and take the bit-by-bit path.
  if (dst->b.vtable == src->b.vtable)
    std::copy_n (words (src), nwords (dst), words (dst));
  else
    bitset_copy_ (dst, src);
}

void
abitset_not (bitset dst, bitset src)
{
  bitset_word *d = words (dst);
  bitset_word const *s = words (src);
  for (bitset_windex i = 0, n = nwords (dst); i < n; i++)
    d[i] = ~s[i];
  // The complement also turned on the unused bits of the last word. In a set of 40 bits these are
  // the top 24 bits of word 1, which would otherwise show up in lists and comparisons.
  abitset_unused_clear (dst);
}

bool
abitset_equal_p (bitset dst, bitset src)
{
  // Comparing whole words is right only because unused bits are kept at 0.
  return std::equal (words (dst), words (dst) + nwords (dst), words (src));
}

// Tells whether SRC is contained in DST, not the reverse: one bit of SRC missing from DST settles
// it.
bool
abitset_subset_p (bitset dst, bitset src)
{
  bitset_word const *d = words (dst);
  bitset_word const *s = words (src);
  for (bitset_windex i = 0, n = nwords (dst); i < n; i++)
    if (s[i] & ~d[i])
      return false;
  return true;
}

bool
abitset_disjoint_p (bitset dst, bitset src)
{
  bitset_word const *d = words (dst);
  bitset_word const *s = words (src);
  for (bitset_windex i = 0, n = nwords (dst); i < n; i++)
    if (s[i] & d[i])
      return false;
  return true;
}

void
abitset_and (bitset dst, bitset src1, bitset src2)
{
  combine<false> (op_and, dst, src1, src2);
}

// The _cmp forms differ from the plain ones only in the template flag: they leave unchanged words
// unwritten and return whether any word changed.
bool
abitset_and_cmp (bitset dst, bitset src1, bitset src2)
{
  return combine<true> (op_and, dst, src1, src2);
}

void
abitset_andn (bitset dst, bitset src1, bitset src2)
{
  combine<false> (op_andn, dst, src1, src2);
}

bool
abitset_andn_cmp (bitset dst, bitset src1, bitset src2)
{
  return combine<true> (op_andn, dst, src1, src2);
}

void
abitset_or (bitset dst, bitset src1, bitset src2)
{
  combine<false> (op_or, dst, src1, src2);
}

bool
abitset_or_cmp (bitset dst, bitset src1, bitset src2)
{
  return combine<true> (op_or, dst, src1, src2);
}

void
abitset_xor (bitset dst, bitset src1, bitset src2)
{
  combine<false> (op_xor, dst, src1, src2);
}

bool
abitset_xor_cmp (bitset dst, bitset src1, bitset src2)
{
  return combine<true> (op_xor, dst, src1, src2);
}

// The three-source operations finish in one pass without a temporary set, even when DST is also a
// source, because each chunk of all sources is read before that chunk is written.
void
abitset_and_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  combine<false> (op_and_or, dst, src1, src2, src3);
}

bool
abitset_and_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return combine<true> (op_and_or, dst, src1, src2, src3);
}

void
abitset_andn_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  combine<false> (op_andn_or, dst, src1, src2, src3);
}

bool
abitset_andn_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return combine<true> (op_andn_or, dst, src1, src2, src3);
}

void
abitset_or_and (bitset dst, bitset src1, bitset src2, bitset src3)
{
  combine<false> (op_or_and, dst, src1, src2, src3);
}

bool
abitset_or_and_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return combine<true> (op_or_and, dst, src1, src2, src3);
}

// The list operation of a set of one word: no word loop.
bitset_bindex
abitset_small_list (bitset src, bitset_bindex *list, bitset_bindex num,
                    bitset_bindex *next)
{
  // Word 0 exists because abitset_init installs this operation only for sets of 1 to 32 bits.
  bitset_word word = words (src)[0];
  if (!word)
    return 0;
  bitset_bindex bitno = *next;
  // Besides ending the iteration, this keeps the shift below 32, the word width, where shifting
  // would be undefined.
  if (bitno >= bitset_size (src))
    return 0;
  bitset_bindex count = 0;
  bitset_bindex after = bitno;
  // The shift drops the bits already passed, and the offset restores the numbering. With bits 3
  // and 5 set and a cursor of 4, the shifted word has bit 1, listed as 1 + 4 = 5, and the cursor
  // becomes 6.
  bitset_list_word (word >> bitno, bitno, list, &count, num, &after);
  if (count)
    *next = after;
  return count;
}

constexpr bitset_vtable
abitset_vtable_with (decltype (bitset_vtable::list) list)
{
  // The initialisers are positional and must follow the slot order of bitset_vtable. The null slot
  // is free: the words live in the record itself, so there is nothing else to release.
  return {
    abitset_set, abitset_reset, bitset_toggle_, abitset_test,
    abitset_resize, bitset_size_, bitset_count_, abitset_empty_p,
    abitset_ones, abitset_zero, abitset_copy, abitset_disjoint_p,
    abitset_equal_p, abitset_not, abitset_subset_p,
    abitset_and, abitset_and_cmp, abitset_andn, abitset_andn_cmp,
    abitset_or, abitset_or_cmp, abitset_xor, abitset_xor_cmp,
    abitset_and_or, abitset_and_or_cmp, abitset_andn_or,
    abitset_andn_or_cmp, abitset_or_and, abitset_or_and_cmp,
    list, abitset_list_reverse, nullptr, BITSET_ARRAY,
  };
}

// Sets of 0 or more than 32 bits, and sets of exactly one word.
constexpr bitset_vtable abitset_vtable = abitset_vtable_with (abitset_list);
constexpr bitset_vtable abitset_small_vtable
  = abitset_vtable_with (abitset_small_list);

} // namespace

size_t
abitset_bytes (bitset_bindex n_bits)
{
  constexpr size_t align = alignof (bitset_union);
  // Counting from the offset of the words avoids including the one word declared in the struct.
  // Rounding up keeps the size a multiple of the union's alignment: with alignment 8, 36 bytes
  // become 40.
  size_t bytes = offsetof (abitset_struct, words)
                 + bitset_nwords (n_bits) * sizeof (bitset_word);
  return (bytes + align - 1) / align * align;
}

bitset
abitset_init (bitset bset, bitset_bindex n_bits)
{
  bset->b.n_bits = n_bits;
  // A set of 0 bits must not get the small table, whose list operation reads word 0
  // unconditionally.
  bset->b.vtable = 1 <= n_bits && n_bits <= BITSET_WORD_BITS
                     ? &abitset_small_vtable : &abitset_vtable;
  bset->b.cindex = 0;
  bset->b.csize = bitset_nwords (n_bits);
  // The window points into the record itself, so a set cannot be moved by copying its bytes: the
  // copy would still refer to the old words.
  bset->b.cdata = reinterpret_cast<bitset_word *> (
    reinterpret_cast<char *> (bset) + offsetof (abitset_struct, words));
  return bset;
}

bool
abitset_empty_p (bitset dst)
{
  bitset_word const *d = words (dst);
  for (bitset_windex i = 0, n = nwords (dst); i < n; i++)
    if (d[i])
      return false;
  return true;
}

void
abitset_zero (bitset dst)
{
  std::fill_n (words (dst), nwords (dst), 0);
}

void
abitset_ones (bitset dst)
{
  std::fill_n (words (dst), nwords (dst), BITSET_WORD_ALL);
  abitset_unused_clear (dst);
}

void
abitset_unused_clear (bitset dst)
{
  // For 40 bits this is 8 and the mask is 2^8 - 1 = 255. It is 0 when the last word is full and
  // also for an empty size, where there is no last word to touch.
  bitset_bindex last_bit = dst->b.n_bits % BITSET_WORD_BITS;
  if (last_bit)
    words (dst)[nwords (dst) - 1] &= bitset_bit (last_bit) - 1;
}

// Ascending list: zero words are skipped, and a batch with room for a
// whole word is filled without checking NUM per bit.
bitset_bindex
abitset_list (bitset src, bitset_bindex *list, bitset_bindex num,
              bitset_bindex *next)
{
  bitset_word const *w = words (src);
  bitset_windex n = nwords (src);
  bitset_bindex bitno = *next;
  bitset_bindex count = 0;
  bitset_windex windex;
  if (!bitno)
    {
      // A fresh pass skips the leading zero words; if all are zero, it returns without moving the
      // cursor.
      for (windex = 0; windex < n && !w[windex]; windex++)
        continue;
      if (windex >= n)
        return 0;
    }
  else
    {
      if (bitno >= bitset_size (src))
        return 0;
      // Resume where the last batch stopped: cursor 37 is word 1, shift 5. With shift 0 the word
      // is still whole and is left to the main loop.
      windex = bitno / BITSET_WORD_BITS;
      unsigned shift = bitno % BITSET_WORD_BITS;
      if (shift)
        {
          bitset_bindex after = bitno;
          if (bitset_list_word (w[windex] >> shift, bitno, list, &count, num,
                                &after))
            {
              *next = after;
              return count;
            }
          windex++;
        }
    }
  for (; windex < n; windex++)
    {
      bitset_word word = w[windex];
      if (!word)
        continue;
      bitset_bindex bitoff = windex * BITSET_WORD_BITS;
      // With NUM = 1024 the unchecked loop runs while COUNT is at most 991, so even 32 more
      // indices fit. It does not touch the cursor, which is set when the batch fills up or the
      // words run out.
      if (count + BITSET_WORD_BITS < num)
        for (; word; word &= word - 1)
          list[count++] = bitoff + __builtin_ctz (word);
      else
        {
          // AFTER ends just past the last index stored, so a batch that fills up inside a word
          // resumes at the next bit of that word.
          bitset_bindex after = bitoff;
          if (bitset_list_word (word, bitoff, list, &count, num, &after))
            {
              *next = after;
              return count;
            }
        }
    }
  *next = n * BITSET_WORD_BITS;
  return count;
}

// Descending list; the cursor counts down from n_bits.
bitset_bindex
abitset_list_reverse (bitset src, bitset_bindex *list, bitset_bindex num,
                      bitset_bindex *next)
{
  bitset_bindex n_bits = bitset_size (src);
  bitset_bindex rbitno = *next;
  // Also returns early for a set of 0 bits, for which the subtraction below would wrap.
  if (rbitno >= n_bits)
    return 0;
  bitset_word const *w = words (src);
  // Cursor 0 stands for the highest bit. In a set of 40 bits it gives bit 39: word 1, position 7
  // in it.
  bitset_bindex bitno = n_bits - (rbitno + 1);
  bitset_windex windex = bitno / BITSET_WORD_BITS;
  unsigned bitcnt = bitno % BITSET_WORD_BITS;
  bitset_bindex bitoff = windex * BITSET_WORD_BITS;
  bitset_bindex count = 0;
  for (;;)
    {
      // The bits of this word at and below BITCNT.
      bitset_word word = w[windex] & (BITSET_WORD_ALL >> (31 - bitcnt));
      for (; word; word &= ~bitset_bit (31 - __builtin_clz (word)))
        {
          unsigned top = 31 - __builtin_clz (word);
          // The index is stored before the count is checked, so NUM must be at least 1. After bit
          // 35 of 40 the cursor becomes 5, and the next call starts at 40 - 6 = 34.
          list[count++] = bitoff + top;
          if (count >= num)
            {
              *next = n_bits - (bitoff + top);
              return count;
            }
        }
      bitoff -= BITSET_WORD_BITS;
      // Only the first word visited is cut off at the cursor; the lower ones are taken whole.
      bitcnt = BITSET_WORD_BITS - 1;
      // The test uses the value before the decrement, so word 0 is still processed before the loop
      // ends.
      if (!windex--)
        break;
    }
  // BITOFF has wrapped below 0: the cursor lands at or past the top.
  *next = n_bits - (bitoff + 1);
  return count;
}
