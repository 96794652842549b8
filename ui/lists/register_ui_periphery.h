// Registers the periphery widgets (orientation and resolution, text effects and warps, page and
// card views, the centred grid and binding components, flow light, async image download) with the
// engine's type registry under their class names, so prefabs can name them. Idempotent.
#pragma once

void RegisterUIPeripheryTypes();
