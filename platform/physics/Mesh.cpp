/*
 * Turns a mesh document into a Mesh, checking every point and index and reporting each problem at
 * its JSON pointer instead of stopping at the first. Parsing lives in fromJson alone; the asset
 * loader and the function registered under "mesh" both go through it, so loading and checking
 * apply the same rules.
 */
#include "platform/physics/Mesh.h"

#include "platform/content/AssetReader.h"

namespace ph {

std::shared_ptr<Mesh> Mesh::fromJson(const json& doc, const std::string& file, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so failure is judged by whether the list has
    // grown, not by whether it is empty.
    size_t before = errors.size();
    auto fail = [&](const std::string& pointer, const std::string& what) { errors.push_back(file + ":" + pointer + ": " + what); };
    if (!doc.is_object() || !doc.contains("mesh") || !doc["mesh"].is_object()) {
        fail("/mesh", "expected an object with \"vertices\" and \"indices\"");
        return nullptr;
    }
    const json& m = doc["mesh"];
    auto mesh = std::make_shared<Mesh>();
    if (!m.contains("vertices") || !m["vertices"].is_array()) {
        fail("/mesh/vertices", "expected an array of [x, y, z] points");
    } else {
        const json& v = m["vertices"];
        for (size_t i = 0; i < v.size(); ++i) {
            const json& p = v[i];
            bool ok = p.is_array() && p.size() == 3;
            for (size_t k = 0; ok && k < 3; ++k) ok = fitsFloat(p[k]);
            if (!ok) {
                fail("/mesh/vertices/" + std::to_string(i), "expected an array of 3 finite numbers, got " + jsonPreview(p));
                continue;
            }
            mesh->vertices.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        }
    }
    if (!m.contains("indices") || !m["indices"].is_array()) {
        fail("/mesh/indices", "expected an array of vertex indices, three per triangle");
    } else {
        const json& idx = m["indices"];
        if (idx.size() % 3 != 0) fail("/mesh/indices", "expected a multiple of 3 indices, got " + std::to_string(idx.size()));
        for (size_t i = 0; i < idx.size(); ++i) {
            const json& n = idx[i];
            // The limit is the length of the document's array, not of mesh->vertices, which is
            // shorter once a bad point was skipped: with 4 points, one of them bad, index 3 still
            // passes and draws no second error. Without a vertex array the limit is 0 and every
            // index is reported.
            if (!n.is_number_integer() || n.get<long long>() < 0 ||
                n.get<long long>() >= (long long)(m.contains("vertices") && m["vertices"].is_array() ? m["vertices"].size() : 0)) {
                fail("/mesh/indices/" + std::to_string(i), "expected a vertex index in range, got " + jsonPreview(n));
                continue;
            }
            mesh->indices.push_back(n.get<int>());
        }
    }
    if (errors.size() != before) return nullptr;
    return mesh;
}

std::shared_ptr<Mesh> AssetTraits<Mesh>::load(const std::string& absPath, std::string& error) {
    return loadAssetJson<Mesh>(absPath, error, Mesh::fromJson);
}

PH_ASSET_KIND("mesh", [](const json& doc, const std::string& file, std::vector<std::string>& errors) {
    Mesh::fromJson(doc, file, errors);
});

}  // namespace ph
