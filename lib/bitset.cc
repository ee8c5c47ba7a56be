// The generic layer of the sets: choice of representation, creation and
// release, the queries built on the list operations, the generic slot
// operations and the text dump.
#include "bitset.hh"

#include <cstdlib>
#include <cstring>

#include "abitset.hh"
#include "ebitset.hh"
#include "lbitset.hh"
#include "obstack-finish.hh"
#include "vbitset.hh"
#include "xmalloc.hh"

// The order must match bitset_type, whose values index this array.
char const *const bitset_type_names[BITSET_TYPE_NUM]
  = { "abitset", "lbitset", "ebitset", "vbitset" };

namespace
{

// The size must be asked for with the same type and bit count that bitset_init_plain is then
// given, since that function lays the set out in this storage.
size_t
bitset_bytes_plain (bitset_type type, bitset_bindex n_bits)
{
  switch (type)
    {
    case BITSET_ARRAY: return abitset_bytes (n_bits);
    case BITSET_LIST: return lbitset_bytes (n_bits);
    case BITSET_TABLE: return ebitset_bytes (n_bits);
    case BITSET_VARRAY: return vbitset_bytes (n_bits);
    default: abort ();
    }
}

bitset
bitset_init_plain (bitset bset, bitset_bindex n_bits, bitset_type type)
{
  switch (type)
    {
    case BITSET_ARRAY: return abitset_init (bset, n_bits);
    case BITSET_LIST: return lbitset_init (bset, n_bits);
    case BITSET_TABLE: return ebitset_init (bset, n_bits);
    case BITSET_VARRAY: return vbitset_init (bset, n_bits);
    default: abort ();
    }
}

// DST = SRC3 combined with (SRC1 op SRC2) through a temporary that is never
// a counting wrapper; returns whether DST changed.
bool
bitset_op4_cmp (bitset dst, bitset src1, bitset src2, bitset src3,
                bitset_ops op)
{
  bitset tmp = bitset_alloc_unwrapped (0, bitset_type_get (dst));
  bool changed;
  // In each case DST is written only by the last operation, after SRC1 and SRC2 have been used, so
  // it may be the same set as any of the sources.
  switch (op)
    {
    case BITSET_OP_OR_AND:
      bitset_or (tmp, src1, src2);
      changed = bitset_and_cmp (dst, src3, tmp);
      break;
    case BITSET_OP_AND_OR:
      bitset_and (tmp, src1, src2);
      changed = bitset_or_cmp (dst, src3, tmp);
      break;
    case BITSET_OP_ANDN_OR:
      bitset_andn (tmp, src1, src2);
      changed = bitset_or_cmp (dst, src3, tmp);
      break;
    default:
      abort ();
    }
  bitset_free (tmp);
  return changed;
}

void
bitset_print (FILE *file, bitset bset, bool verbose)
{
  if (verbose)
    fprintf (file, "n_bits = %lu, set = {",
             (unsigned long) bitset_size (bset));
  // The counter starts as if the heading took 30 columns and counts the
  // digits of each index beyond the first, not the blank.
  unsigned pos = 30;
  bitset_iterator iter;
  bitset_bindex i;
  BITSET_FOR_EACH (iter, bset, i, 0)
    {
      // With every bit set from 0, the counter reaches 40 after index 9 and 72 after index 25, so
      // the first break comes before 26.
      if (pos > 70)
        {
          fputc ('\n', file);
          pos = 0;
        }
      fprintf (file, "%lu ", (unsigned long) i);
      pos += 1 + (i >= 10) + (i >= 100);
    }
  if (verbose)
    fputs ("}\n", file);
}

} // namespace

bitset_type
bitset_type_choose (bitset_bindex, unsigned attr)
{
  // Contradictory attributes are a caller's error and end the program.
  if ((attr & BITSET_ATTR_FIXED) && (attr & BITSET_ATTR_VARIABLE))
    abort ();
  if ((attr & BITSET_ATTR_SPARSE) && (attr & BITSET_ATTR_DENSE))
    abort ();
  if (!attr)
    return BITSET_VARRAY;
  // The order of these tests ranks the attributes: sparse wins over fixed, and fixed over table.
  // Dense alone falls through to the variable array.
  if (attr & BITSET_ATTR_SPARSE)
    return BITSET_LIST;
  if (attr & BITSET_ATTR_FIXED)
    return BITSET_ARRAY;
  if (attr & BITSET_ATTR_TABLE)
    return BITSET_TABLE;
  return BITSET_VARRAY;
}

size_t
bitset_bytes (bitset_type type, bitset_bindex n_bits)
{
  // bitset_init tests the same flag, so it must not change between sizing the storage and
  // initialising it, or the record would not fit its storage.
  if (bitset_stats_enabled)
    return bitset_stats_bytes ();
  return bitset_bytes_plain (type, n_bits);
}

bitset
bitset_init (bitset bset, bitset_bindex n_bits, bitset_type type)
{
  if (bitset_stats_enabled)
    return bitset_stats_init (bset, n_bits, type);
  return bitset_init_plain (bset, n_bits, type);
}

bitset
bitset_alloc (bitset_bindex n_bits, bitset_type type)
{
  // The storage has to be zeroed because the init functions, such as abitset_init, do not clear
  // the words themselves.
  void *storage = xcalloc (1, bitset_bytes (type, n_bits));
  return bitset_init (static_cast<bitset> (storage), n_bits, type);
}

bitset
bitset_alloc_unwrapped (bitset_bindex n_bits, bitset_type type)
{
  void *storage = xcalloc (1, bitset_bytes_plain (type, n_bits));
  return bitset_init_plain (static_cast<bitset> (storage), n_bits, type);
}

bitset
bitset_create (bitset_bindex n_bits, unsigned attr)
{
  return bitset_alloc (n_bits, bitset_type_choose (n_bits, attr));
}

bitset
bitset_obstack_alloc (struct obstack *bobstack, bitset_bindex n_bits,
                      bitset_type type)
{
  size_t bytes = bitset_bytes (type, n_bits);
  void *storage = obstack_alloc (bobstack, bytes);
  // Obstack memory comes with arbitrary contents, so it is cleared here to match what xcalloc
  // gives bitset_alloc.
  memset (storage, 0, bytes);
  return bitset_init (static_cast<bitset> (storage), n_bits, type);
}

void
bitset_free (bitset bset)
{
  // First what the set owns outside its record, then the record. Sets on an obstack must stop at
  // the first step, since their record did not come from malloc.
  bitset_obstack_free (bset);
  free (bset);
}

void
bitset_obstack_free (bitset bset)
{
  // A null slot means that the representation keeps nothing outside the record, as with fixed
  // arrays.
  if (bset->b.vtable->free)
    bset->b.vtable->free (bset);
}

void
bitset_release_memory ()
{
  lbitset_release_memory ();
  ebitset_release_memory ();
}

bitset_type
bitset_type_get (bitset bset)
{
  bitset_type type = bset->b.vtable->type;
  // A counting wrapper reports the type of the set it counts for, so callers do not see
  // BITSET_STATS as a representation.
  return type == BITSET_STATS ? bitset_stats_type_get (bset) : type;
}

char const *
bitset_type_name_get (bitset bset)
{
  return bitset_type_names[bitset_type_get (bset)];
}

bool
bitset_compatible_p (bitset bset1, bitset bset2)
{
  // This compares tables, not types: fixed arrays of 32 and 40 bits have different tables and are
  // not compatible.
  return bset1->b.vtable == bset2->b.vtable;
}

bitset_bindex
bitset_next (bitset src, bitset_bindex bitno)
{
  bitset_bindex val;
  // The list operation moves the cursor, so it works on a copy. BITNO itself is included in the
  // search, and BITSET_BINDEX_MAX means that no set bit was found.
  bitset_bindex next = bitno;
  if (!bitset_list (src, &val, 1, &next))
    return BITSET_BINDEX_MAX;
  return val;
}

bitset_bindex
bitset_first (bitset src)
{
  return bitset_next (src, 0);
}

bitset_bindex
bitset_prev (bitset src, bitset_bindex bitno)
{
  bitset_bindex val;
  // BITNO is a reverse cursor counted from the top, not a bit index: 0 starts at the highest bit,
  // and 5 in a set of 40 bits starts at bit 34.
  bitset_bindex next = bitno;
  if (!bitset_list_reverse (src, &val, 1, &next))
    return BITSET_BINDEX_MAX;
  return val;
}

bitset_bindex
bitset_last (bitset src)
{
  return bitset_prev (src, 0);
}

bool
bitset_only_set_p (bitset src, bitset_bindex bitno)
{
  bitset_bindex val[2];
  bitset_bindex next = 0;
  // Asking for two indices is enough to tell one member from several. VAL is read only when
  // exactly one was stored.
  return bitset_list (src, val, 2, &next) == 1 && val[0] == bitno;
}

bool
bitset_toggle_ (bitset bset, bitset_bindex bitno)
{
  // The result is the new state of the bit: true when it has just been set.
  if (bitset_test (bset, bitno))
    {
      bitset_reset (bset, bitno);
      return false;
    }
  bitset_set (bset, bitno);
  return true;
}

bitset_bindex
bitset_size_ (bitset src)
{
  return src->b.n_bits;
}

bitset_bindex
bitset_count_ (bitset src)
{
  bitset_bindex list[BITSET_LIST_SIZE];
  bitset_bindex next = 0;
  bitset_bindex count = 0;
  // NEXT carries the position from one batch to the next, and an empty batch ends the count.
  for (bitset_bindex num;
       (num = bitset_list (src, list, BITSET_LIST_SIZE, &next));)
    count += num;
  return count;
}

bool
bitset_copy_ (bitset dst, bitset src)
{
  // Clearing comes first, so DST and SRC must be different sets.
  bitset_zero (dst);
  bitset_iterator iter;
  bitset_bindex i;
  BITSET_FOR_EACH (iter, src, i, 0)
    bitset_set (dst, i);
  return true;
}

void
bitset_and_or_ (bitset dst, bitset src1, bitset src2, bitset src3)
{
  // The forms without a result run the comparing one and drop its answer.
  bitset_and_or_cmp_ (dst, src1, src2, src3);
}

bool
bitset_and_or_cmp_ (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return bitset_op4_cmp (dst, src1, src2, src3, BITSET_OP_AND_OR);
}

void
bitset_andn_or_ (bitset dst, bitset src1, bitset src2, bitset src3)
{
  bitset_andn_or_cmp_ (dst, src1, src2, src3);
}

bool
bitset_andn_or_cmp_ (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return bitset_op4_cmp (dst, src1, src2, src3, BITSET_OP_ANDN_OR);
}

void
bitset_or_and_ (bitset dst, bitset src1, bitset src2, bitset src3)
{
  bitset_or_and_cmp_ (dst, src1, src2, src3);
}

bool
bitset_or_and_cmp_ (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return bitset_op4_cmp (dst, src1, src2, src3, BITSET_OP_OR_AND);
}

void
bitset_dump (FILE *file, bitset bset)
{
  // Without the verbose form there is no heading, and no newline follows the last index.
  bitset_print (file, bset, false);
}

void
debug_bitset (bitset bset)
{
  // A null set prints nothing, which suits calls from a debugger.
  if (bset)
    bitset_print (stderr, bset, true);
}
