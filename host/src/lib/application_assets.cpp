/*
 * Builds the embedded asset catalog once, on first use, and shares it.
 */
#include "asset_catalog.hpp"

namespace ledgora {

const AssetCatalog& application_assets() {
  static const AssetCatalog catalog(embedded_assets(), embedded_asset_blob());
  return catalog;
}

}  // namespace ledgora
