// The platform's obstacks, with the end of a finished object aligned from
// the object itself.  The platform's obstack_finish aligns the end as an
// offset added to a null pointer, which is undefined behaviour (clang's
// UBSan stops on it); every macro that finishes an object (obstack_alloc,
// obstack_copy, obstack_copy0) expands to obstack_finish, so redefining it
// here covers them all.  Include this instead of <obstack.h>.
#ifndef QUARN_OBSTACK_FINISH_HH
#define QUARN_OBSTACK_FINISH_HH

#include <obstack.h>

#include <cstddef>
#include <cstdint>

// Finish the object growing in OBS and return its address; the next object
// starts at the next aligned address, or at the chunk's end.
inline void *
obstack_finish_object (struct obstack *obs)
{
  char *res = obs->object_base;
  if (obs->next_free == res)
    obs->maybe_empty_object = 1;
  size_t pad = -reinterpret_cast<uintptr_t> (obs->next_free)
               & static_cast<uintptr_t> (obs->alignment_mask);
  size_t room = obs->chunk_limit - obs->next_free;
  obs->next_free = pad < room ? obs->next_free + pad : obs->chunk_limit;
  obs->object_base = obs->next_free;
  return res;
}

#undef obstack_finish
#define obstack_finish(Obs) obstack_finish_object (Obs)

// Finish the object growing in OBS as a NUL-terminated text, and return it.
inline char *
obstack_finish0 (struct obstack *obs)
{
  obstack_1grow (obs, '\0');
  return static_cast<char *> (obstack_finish (obs));
}

#endif
