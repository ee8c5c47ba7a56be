// The grammar reader: reads the grammar file and prepares the front-end
// %define variables.
#ifndef QUARN_READER_HH
#define QUARN_READER_HH

// Reads grammar_file; sets the defaults of lr.keep-unreachable-state,
// lr.type and lr.default-reduction and checks their values.
void reader ();

// Reader flags: a %union was given; a type tag was used.
extern bool union_seen;
extern bool tag_seen;

#endif
