// Hands the charge-model registry the models that work on the energy objects' charge sites.
#pragma once

namespace conformer::forcefield {

// Installs the EEM and SFKEEM factories; cheap after the first call, safe from any thread.
void installChargeModels();

}  // namespace conformer::forcefield
