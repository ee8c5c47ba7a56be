// The graph of the automaton (".dot"): a box per state with its items,
// edges for shifts, gotos and errors, and a diamond per reduction.
#ifndef QUARN_PRINT_GRAPH_HH
#define QUARN_PRINT_GRAPH_HH

// Writes spec_graph_file.  Reads the reduced grammar, the states with
// their look-ahead sets and errs, yydefact and report_flag (item sets and
// look-ahead tokens in the labels).
void print_graph ();

#endif
