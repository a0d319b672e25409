// Ends a pass over the test's catalogue (expected_catalogue.hh): drops the
// member-kind macros the pass defined. Included once after every pass, so it
// has no include guard.
#undef H
#undef U8
#undef U16
#undef U32
#undef BOOL
#undef DBL
#undef STR
#undef HL
#undef VL
#undef OSTR
#undef OER
#undef ER
#undef EXT
