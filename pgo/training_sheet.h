// Style sheets in the shapes of the public CSS frameworks, made up from a
// seed, for the profile that guides the optimised build.
//
// The compiler lays out the filter's code by how often each branch was
// taken in a training run, so the run has to meet what hosts meet: rules
// with lists of class selectors, descendant and child chains, pseudo-classes
// and attribute tests; blocks of the common properties (colours in every
// form, lengths, the box, border and font shorthands, vendor prefixes,
// custom properties, "!important"); media and keyframe blocks; comments;
// and both the indented layout of a framework's source and its minified
// one.  The same seed gives the same text on every system, so the build is
// reproducible.
#ifndef CSSFILTER_PGO_TRAINING_SHEET_H_
#define CSSFILTER_PGO_TRAINING_SHEET_H_

#include <cstdint>
#include <string>

namespace cssfilter::training {

enum class Layout { kIndented, kMinified };

// About `rules` rules (media and keyframe blocks count as one each) in the
// given layout.
std::string trainingSheet(uint32_t seed, int rules, Layout layout);

}  // namespace cssfilter::training

#endif  // CSSFILTER_PGO_TRAINING_SHEET_H_
