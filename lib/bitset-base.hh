// Internals shared by the bitset representations: the scalar types, the set
// header with its word window, the table of operations and the set records.
#ifndef QUARN_BITSET_BASE_HH
#define QUARN_BITSET_BASE_HH

#include <cstddef>
#include <cstdint>

typedef uint32_t bitset_word;
typedef uint32_t bitset_windex;
typedef uint32_t bitset_bindex;

constexpr unsigned BITSET_WORD_BITS = 32;
constexpr bitset_bindex BITSET_BINDEX_MAX = UINT32_MAX;
constexpr bitset_windex BITSET_WINDEX_MAX = UINT32_MAX;
constexpr bitset_word BITSET_WORD_ALL = UINT32_MAX;

// Indices handed out by one call of a list operation during iteration.
constexpr bitset_bindex BITSET_LIST_SIZE = 1024;

// Words needed for N bits.
constexpr bitset_windex
bitset_nwords (bitset_bindex n)
{
  return n / BITSET_WORD_BITS + (n % BITSET_WORD_BITS != 0);
}

// The single bit of BITNO within its word.
constexpr bitset_word
bitset_bit (bitset_bindex bitno)
{
  return (bitset_word) 1 << (bitno % BITSET_WORD_BITS);
}

// Store the set bits of WORD, whose bit 0 is bit BITOFF of the set, in
// LIST from the lowest up while fewer than NUM are there (*COUNT of them);
// *AFTER moves just past each one stored.  True when NUM were reached.
inline bool
bitset_list_word (bitset_word word, bitset_bindex bitoff, bitset_bindex *list,
                  bitset_bindex *count, bitset_bindex num,
                  bitset_bindex *after)
{
  for (; word && *count < num; word &= word - 1)
    {
      bitset_bindex bitno = bitoff + __builtin_ctz (word);
      list[(*count)++] = bitno;
      *after = bitno + 1;
    }
  return *count >= num;
}

enum bitset_type
{
  BITSET_ARRAY,
  BITSET_LIST,
  BITSET_TABLE,
  BITSET_VARRAY,
  BITSET_TYPE_NUM,
  BITSET_STATS
};

// Representation names, by bitset_type.
extern char const *const bitset_type_names[BITSET_TYPE_NUM];

enum bitset_ops
{
  BITSET_OP_ZERO,
  BITSET_OP_ONES,
  BITSET_OP_COPY,
  BITSET_OP_NOT,
  BITSET_OP_EMPTY_P,
  BITSET_OP_EQUAL_P,
  BITSET_OP_SUBSET_P,
  BITSET_OP_DISJOINT_P,
  BITSET_OP_AND,
  BITSET_OP_OR,
  BITSET_OP_XOR,
  BITSET_OP_ANDN,
  BITSET_OP_OR_AND,
  BITSET_OP_AND_OR,
  BITSET_OP_ANDN_OR
};

// Attribute bits of bitset_create and bitsetv_create.
constexpr unsigned BITSET_ATTR_FIXED = 1;
constexpr unsigned BITSET_ATTR_VARIABLE = 2;
constexpr unsigned BITSET_ATTR_DENSE = 4;
constexpr unsigned BITSET_ATTR_SPARSE = 8;
constexpr unsigned BITSET_ATTR_TABLE = 32;

union bitset_union;
typedef bitset_union *bitset;

// The operations of one representation, in a fixed slot order.
struct bitset_vtable
{
  void (*set) (bitset, bitset_bindex);
  void (*reset) (bitset, bitset_bindex);
  bool (*toggle) (bitset, bitset_bindex);
  bool (*test) (bitset, bitset_bindex);
  bitset_bindex (*resize) (bitset, bitset_bindex);
  bitset_bindex (*size) (bitset);
  bitset_bindex (*count) (bitset);
  bool (*empty_p) (bitset);
  void (*ones) (bitset);
  void (*zero) (bitset);
  void (*copy) (bitset, bitset);
  bool (*disjoint_p) (bitset, bitset);
  bool (*equal_p) (bitset, bitset);
  void (*not_) (bitset, bitset);
  bool (*subset_p) (bitset, bitset);
  void (*and_) (bitset, bitset, bitset);
  bool (*and_cmp) (bitset, bitset, bitset);
  void (*andn) (bitset, bitset, bitset);
  bool (*andn_cmp) (bitset, bitset, bitset);
  void (*or_) (bitset, bitset, bitset);
  bool (*or_cmp) (bitset, bitset, bitset);
  void (*xor_) (bitset, bitset, bitset);
  bool (*xor_cmp) (bitset, bitset, bitset);
  void (*and_or) (bitset, bitset, bitset, bitset);
  bool (*and_or_cmp) (bitset, bitset, bitset, bitset);
  void (*andn_or) (bitset, bitset, bitset, bitset);
  bool (*andn_or_cmp) (bitset, bitset, bitset, bitset);
  void (*or_and) (bitset, bitset, bitset, bitset);
  bool (*or_and_cmp) (bitset, bitset, bitset, bitset);
  bitset_bindex (*list) (bitset, bitset_bindex *, bitset_bindex,
                         bitset_bindex *);
  bitset_bindex (*list_reverse) (bitset, bitset_bindex *, bitset_bindex,
                                 bitset_bindex *);
  void (*free) (bitset);
  bitset_type type;
};

// The header of every set record.  Words cindex to cindex + csize - 1 of the
// set are reachable through cdata without a call; csize 0 means no window.
struct bbitset_struct
{
  bitset_vtable const *vtable;
  bitset_windex cindex;
  bitset_windex csize;
  bitset_word *cdata;
  bitset_bindex n_bits;
};

// Fixed-size array: the words follow the header in the same record.
struct abitset_struct
{
  bbitset_struct b;
  bitset_word words[1];
};

// An element of a list set: 64 bits starting at word index INDEX (even).
struct lbitset_elt
{
  lbitset_elt *next;
  lbitset_elt *prev;
  bitset_windex index;
  bitset_word words[2];
};

struct lbitset_struct
{
  bbitset_struct b;
  lbitset_elt *head;
  lbitset_elt *tail;
};

// An element of a table set: the 64 bits of one table entry; on the free
// list the same storage chains the elements.
union ebitset_elt
{
  bitset_word words[2];
  ebitset_elt *next;
};

struct ebitset_struct
{
  bbitset_struct b;
  bitset_windex size;        // table entries allocated
  ebitset_elt **elts;
};

struct vbitset_struct
{
  bbitset_struct b;
  bitset_windex size;        // words allocated
};

struct bitset_stats_struct
{
  bbitset_struct b;
  bitset bset;               // the set whose use is counted
};

union bitset_union
{
  bbitset_struct b;
  abitset_struct a;
  lbitset_struct l;
  ebitset_struct e;
  vbitset_struct v;
  bitset_stats_struct s;
};

// Generic operations that representations put into their tables.
bool bitset_toggle_ (bitset bset, bitset_bindex bitno);
bitset_bindex bitset_size_ (bitset src);
bitset_bindex bitset_count_ (bitset src);
// Clear DST, then set in it every bit of SRC; DST may be of any
// representation large enough for SRC's bits.  Returns true.
bool bitset_copy_ (bitset dst, bitset src);
void bitset_and_or_ (bitset dst, bitset src1, bitset src2, bitset src3);
bool bitset_and_or_cmp_ (bitset dst, bitset src1, bitset src2, bitset src3);
void bitset_andn_or_ (bitset dst, bitset src1, bitset src2, bitset src3);
bool bitset_andn_or_cmp_ (bitset dst, bitset src1, bitset src2,
                          bitset src3);
void bitset_or_and_ (bitset dst, bitset src1, bitset src2, bitset src3);
bool bitset_or_and_cmp_ (bitset dst, bitset src1, bitset src2, bitset src3);

// A set of TYPE that is never a counting wrapper, whatever the statistics.
bitset bitset_alloc_unwrapped (bitset_bindex n_bits, bitset_type type);

#endif
