// The environment a window reads: the screen's size in pixels and how many
// layout units a pixel is on each axis. A session sets them (the console's
// `screen` command); the defaults are a 1024×768 screen at one unit a pixel.
// Intentionally copyable.
#pragma once

#include <cmath>

namespace fin::host::svc {

enum class Axis { x, y };

struct Screen {
  int screen_width = 1024;
  int screen_height = 768;
  double units_per_pixel_x = 1;
  double units_per_pixel_y = 1;

  // Pixels in layout units on the axis, rounded to the nearest unit.
  long pixelstounits(long pixels, Axis axis) const {
    const double f = axis == Axis::x ? units_per_pixel_x : units_per_pixel_y;
    return static_cast<long>(std::lround(static_cast<double>(pixels) * f));
  }
};

}  // namespace fin::host::svc
