// Forward declarations of the builder's model and controller, for the step frames' headers.
#pragma once

namespace crystal {
class TCrystalModel;
namespace views {
class TCrystalViewController;
class TCrystalViewParam;
}  // namespace views
}  // namespace crystal
