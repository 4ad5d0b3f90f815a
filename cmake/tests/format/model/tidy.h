#pragma once

namespace model {

int one();

}  // namespace model
