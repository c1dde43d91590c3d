#pragma once
// Content names for render assets, so scene files can name them.
//
//   Texture   "textures/foo.png" (any image file in the content folder),
//             "builtin:white", "builtin:black", "builtin:gray", "builtin:normal",
//             "builtin:checker", "builtin:flare" (soft disc for lens flares)
//   CubeMap   "cubemaps/foo.json" ({"faces": [six image names +X -X +Y -Y +Z -Z]} or
//             {"top": colour, "horizon": colour, "bottom": colour, "size": n}),
//             "builtin:sky" (blue day sky), "builtin:studio" (grey showroom)
//   Mesh      "builtin:box", "builtin:sphere", "builtin:plane", "builtin:cylinder",
//             "builtin:quad", "models/car.gltf" (its first mesh),
//             "models/car.gltf#Body_Hood" (the mesh of that name)
//   Material  "materials/paint.json" (below), "builtin:<Shader>" (a default
//             material of that shader, e.g. "builtin:Standard"),
//             "models/car.gltf#Paint" (the glTF material of that name)
//   ModelData "models/car.gltf" (the whole file, cached once per cache)
//
// A material file:
//   {"shader": "CarPaint", "renderQueue": 2000,
//    "colors": {"_Color": [1, 0, 0, 1], "_MainColor": "#FF8800"},
//    "floats": {"_WaveOffset": 0}, "vectors": {"_StartPos": [0, 0, 0, 0]},
//    "textures": {"_MainTex": "textures/paint.png"}, "cubemaps": {"_Cube": "builtin:sky"},
//    "keywords": ["_EMISSION"]}
// Every key but "shader" is optional.

namespace engine {

/// Registers the loaders above with AssetCache (idempotent).
void registerRenderAssets();

}  // namespace engine
