# Sourced by scripts/web: the C libraries of the browser build, compiled once with Emscripten from
# Debian's own source packages and kept in a cache folder that every later build reuses.
#
# The cache is build/web-libs/ of this checkout, or the folder PRANKHOUSE_WEB_CACHE names, so
# several checkouts on one machine share one build of the libraries. Each recipe's output sits
# in a folder named for the recipe's revision and the compiler, with the exact package versions
# written beside it; a build that is already there is used as it is. A lock keeps two checkouts
# from building the same recipe at once (the second waits and then finds it done).

# The source packages, pinned to the versions the build was made and tried with.
WEB_SDL2=libsdl2=2.26.5+dfsg-1
WEB_SDL2_MIXER=libsdl2-mixer=2.6.2+dfsg-2
WEB_BULLET=bullet=3.24+dfsg-2
WEB_RECAST=recastnavigation=1.5.1+git20210215.e75adf8-1
# Raised whenever the flags below change, so an older cache is not taken for this one.
WEB_LIBS_REVISION=1

web_libs_dir() {
    local root=$1
    local cache=${PRANKHOUSE_WEB_CACHE:-$root/build/web-libs}
    local emver
    emver=$(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
    echo "$cache/libs-r$WEB_LIBS_REVISION-emcc-${emver:-unknown}"
}

web_libs_log() { echo "web libs: $*" >&2; }

# Builds whatever is missing into $1 (from web_libs_dir). Quick when all is there.
web_libs_build() {
    local out=$1
    [ -f "$out/done" ] && return 0
    mkdir -p "$(dirname "$out")"
    local lock="$(dirname "$out")/lock"
    (
        flock 9
        [ -f "$out/done" ] && exit 0
        web_libs_build_locked "$out"
    ) 9>"$lock"
}

web_libs_build_locked() {
    local out=$1 jobs
    jobs=$(nproc)
    local work="$out.work"
    rm -rf "$work" "$out"
    mkdir -p "$work/src" "$out/include" "$out/lib"
    local started=$SECONDS
    web_libs_log "building SDL2, SDL2_mixer, Bullet and Recast/Detour with Emscripten into $out (once)"
    (cd "$work/src" && apt-get source --download-only -qq "$WEB_SDL2" "$WEB_SDL2_MIXER" "$WEB_BULLET" "$WEB_RECAST" >/dev/null 2>&1) || {
        web_libs_log "cannot download the source packages (is there a deb-src entry? scripts/setup adds one)"
        return 1
    }
    local t
    for t in "$work"/src/*.orig.tar.*; do tar -xf "$t" -C "$work/src"; done
    local sdl mixer bullet recast
    sdl=$(echo "$work"/src/SDL2-2.*/)
    mixer=$(echo "$work"/src/SDL2_mixer-2.*/)
    bullet=$(echo "$work"/src/bullet3-*/)
    recast=$(echo "$work"/src/recastnavigation-*/)
    local common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out"
                  -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2")

    web_libs_log "SDL2"
    emcmake cmake -S "$sdl" -B "$work/sdl" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF >"$work/sdl.log" 2>&1 &&
        emmake make -C "$work/sdl" -j"$jobs" >>"$work/sdl.log" 2>&1 &&
        emmake make -C "$work/sdl" install >>"$work/sdl.log" 2>&1 || { tail -30 "$work/sdl.log"; return 1; }

    web_libs_log "SDL2_mixer (WAVE only)"
    emcmake cmake -S "$mixer" -B "$work/mixer" "${common[@]}" -DBUILD_SHARED_LIBS=OFF -DSDL2_DIR="$out/lib/cmake/SDL2" \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_VORBIS="" -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON >"$work/mixer.log" 2>&1 &&
        emmake make -C "$work/mixer" -j"$jobs" >>"$work/mixer.log" 2>&1 &&
        emmake make -C "$work/mixer" install >>"$work/mixer.log" 2>&1 || { tail -30 "$work/mixer.log"; return 1; }

    web_libs_log "Bullet (dynamics, collision, linear math)"
    emcmake cmake -S "$bullet" -B "$work/bullet" "${common[@]}" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$work/bullet.log" 2>&1 &&
        emmake make -C "$work/bullet" -j"$jobs" BulletDynamics BulletCollision LinearMath >>"$work/bullet.log" 2>&1 ||
        { tail -30 "$work/bullet.log"; return 1; }
    mkdir -p "$out/include/bullet"
    (cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$out/include/bullet/" \;)
    find "$work/bullet" -name 'libBullet*.a' -exec cp {} "$out/lib/" \;
    find "$work/bullet" -name 'libLinearMath.a' -exec cp {} "$out/lib/" \;

    web_libs_log "Recast/Detour"
    emcmake cmake -S "$recast" -B "$work/recast" "${common[@]}" -DBUILD_SHARED_LIBS=OFF -DRECASTNAVIGATION_DEMO=OFF \
        -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF >"$work/recast.log" 2>&1 &&
        emmake make -C "$work/recast" -j"$jobs" >>"$work/recast.log" 2>&1 &&
        emmake make -C "$work/recast" install >>"$work/recast.log" 2>&1 || { tail -30 "$work/recast.log"; return 1; }

    # Header-only libraries straight from their Debian packages.
    cp -r /usr/include/nlohmann "$out/include/"
    mkdir -p "$out/include/stb"
    cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_truetype.h \
        /usr/include/stb/stb_rect_pack.h "$out/include/stb/"
    # Debian ships stb's image reader and writer compiled (libstb); here they are compiled too.
    printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$work/stb.c"
    emcc -O2 -I"$out/include/stb" -c "$work/stb.c" -o "$work/stb.o" && emar rcs "$out/lib/libstb.a" "$work/stb.o" || return 1

    {
        echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((SECONDS - started)) s with $(emcc --version | head -1)"
        echo "$WEB_SDL2"
        echo "$WEB_SDL2_MIXER"
        echo "$WEB_BULLET"
        echo "$WEB_RECAST"
        echo "nlohmann-json3-dev=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
        echo "libstb-dev=$(dpkg-query -W -f='${Version}' libstb-dev)"
    } >"$out/versions.txt"
    rm -rf "$work"
    touch "$out/done"
    web_libs_log "done in $((SECONDS - started)) s"
}
