// Names near a mistyped one: a window class, a toolbar caption, a control or
// a column a script named that does not exist gets the nearest valid names
// in its error ("no window class w_host_test_bil; nearest: w_host_test_bill"),
// so that a typo is mended without reading the sources.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fin::host::driver {

// The distance between two names: the fewest characters (UTF-8 code points)
// to insert, delete or change, or pairs of neighbours to swap, to make one
// the other, ASCII letters compared without case.
std::size_t name_distance(std::string_view a, std::string_view b);

// The candidates nearest to `wanted`: those at the smallest distance, up to
// `most` of them in the candidates' order. Only a candidate near enough to
// be what was meant counts: within a third of `wanted`'s length (at least 1)
// of it, or holding `wanted` whole (a name begun but not finished).
std::vector<std::string> nearest_names(std::string_view wanted,
                                       const std::vector<std::string>& candidates,
                                       std::size_t most = 3);

// "`what`; nearest: a, b" or `what` alone when no candidate is near.
std::string with_nearest(std::string what, std::string_view wanted,
                         const std::vector<std::string>& candidates);

}  // namespace fin::host::driver
