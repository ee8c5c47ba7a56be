// The names under which the look-ahead phase tests reach the shared test
// support (test_support.hh).
#ifndef QUARN_TESTS_LALR_FIXTURE_HH
#define QUARN_TESTS_LALR_FIXTURE_HH

#include "test_support.hh"

namespace lalr_fixture
{
using namespace test_support;
}

namespace analysis_fixture
{
using namespace test_support;
}

#endif
