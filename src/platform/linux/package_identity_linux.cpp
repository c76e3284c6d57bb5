#include "platform/package_identity.hpp"

namespace ovla::platform {

// Linux has no package identity: every process answers as an unpackaged install.
PackageFamilyNameAnswer current_package_family_name(std::uint32_t) {
  return PackageIdentityError{app_model_error_no_package};
}

}  // namespace ovla::platform
