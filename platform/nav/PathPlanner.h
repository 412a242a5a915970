// The planning half both agents share: the path, when it was planned and on which mesh, and
// one warning per run of failures (an agent that cannot plan stands until a plan works again).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"

namespace ph {

struct PathPlanner {
    NavPath path;
    bool forcePlan = true;
    bool warned = false;
    float sincePlan = 1e9f;
    uint64_t planMesh = 0;  // serial of the mesh the path was planned on

    // `kind` and `name` name the agent in the warning ("path agent on Teacher").
    void warnOnce(const char* kind, const std::string& name, std::string_view what) {
        if (!warned) Log::warning(kind, " on ", name, ": ", what);
        warned = true;
    }

    bool plan(const NavMesh& mesh, Vec3 from, Vec3 destination, const char* kind, const std::string& name,
              NavPass pass = NavPass::KeepClear) {
        sincePlan = 0;
        forcePlan = false;
        planMesh = mesh.serial();
        std::string error;
        if (!mesh.plan(from, destination, path, &error, pass)) {
            warnOnce(kind, name, error + "; it stands still");
            return false;
        }
        warned = false;
        return true;
    }

    // The next corners from `pos`, planning once more when the agent was pushed off its
    // corridor; -1 when there is still no way on.
    int corners(const NavMesh& mesh, Vec3 pos, Vec3 destination, Vec3* out, int max, bool* end, const char* kind,
                const std::string& name) {
        int n = mesh.corners(path, pos, out, max, end);
        if (n < 0) {
            if (!plan(mesh, pos, destination, kind, name, path.pass)) return -1;
            n = mesh.corners(path, pos, out, max, end);
        }
        return n;
    }
};

}  // namespace ph
