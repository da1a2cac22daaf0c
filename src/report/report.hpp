// The four report sections, printed in this order by the run driver.
#pragma once

#include "model/image.hpp"
#include "model/keyboards.hpp"

namespace organdump {

void print_header_and_scope(const model_image& model);

} // namespace organdump
