# SPDX-License-Identifier: MIT
# Writes the site's service worker with its cache named after a hash of every file it precaches, so a
# new build replaces the old cache and an unchanged one keeps it.
set(files index.html manifest.webmanifest icon-192.png icon-512.png vorla.js vorla.wasm vorla.data)
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} hash)
  string(APPEND all ${hash})
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SOURCE} text)
string(REPLACE "@VERSION@" ${version} text "${text}")
file(WRITE ${SITE}/sw.js "${text}")
