// Writing the automaton's graph in the DOT language: the header, state
// nodes, edges and the diamonds of reductions.
#ifndef QUARN_GRAPHVIZ_HH
#define QUARN_GRAPHVIZ_HH

#include <cstdio>

#include "state.hh"

// NAME in C quoting without its surrounding double quotes, for use inside
// a label that is already quoted; valid until quoting slot 2 is used again.
char const *escape (char const *name);

// The comment lines, "digraph" with the grammar file's name and the node
// and edge defaults.
void start_graph (FILE *fout);
// The node of state ID with LABEL as given.
void output_node (int id, char const *label, FILE *fout);
// An edge in STYLE, labelled with LABEL quoted when it is not null.
void output_edge (int source, int destination, char const *label,
                  char const *style, FILE *fout);
// The diamond nodes of S's reductions REDS, with the edges to them
// labelled by the look-ahead tokens each one takes or loses.  Reads
// yydefact.
void output_red (state const *s, reductions const *reds, FILE *fout);
void finish_graph (FILE *fout);

#endif
