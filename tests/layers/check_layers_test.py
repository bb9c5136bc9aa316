"""The include check of scripts/check_layers.py over a small tree: each row is one file with one
include, and the check must name exactly the rows against the layer order, by file and line.

    check_layers_test.py CHECK_LAYERS_PY
"""
import os
import subprocess
import sys
import tempfile

# The headers that the rows include.
TARGETS = ["src/support/text.h", "src/platform/platform.h", "src/platform/posix/backend.h",
           "src/host/log.h", "src/component/base.h", "src/locator/locator.h",
           "src/download/tables.h", "src/manager/manager.h", "src/module/create.h",
           "crypto/aes.h", "hostsim/core/host.h", "tools/lobby/session.h"]

# (file, include as written, the reason the check gives, or None where the order allows it)
ROWS = [
    ("src/manager/ok_down.cpp", '"download/tables.h"', None),
    ("src/host/ok_platform.cpp", '"platform/platform.h"', None),
    ("src/module/ok_every.cpp", '"manager/manager.h"', None),
    ("src/platform/posix/ok_backend.cpp", '"platform/posix/backend.h"', None),
    ("src/platform/ok_own_dir.cpp", '"platform.h"', None),
    ("src/support/ok_system.cpp", "<string>", None),
    ("src/download/up.cpp", '"manager/manager.h"', "download/ stands below manager/"),
    ("src/download/up_relative.cpp", '"../manager/manager.h"', "download/ stands below manager/"),
    ("src/platform/up_host.cpp", '"host/log.h"', "platform/ stands below host/"),
    ("src/component/up_angle.h", "<locator/locator.h>", "component/ stands below locator/"),
    ("src/launcher/beside.h", '"locator/locator.h"', "launcher/ and locator/ stand side by side"),
    ("src/host/backend.cpp", '"platform/posix/backend.h"', "from platform/ alone"),
    ("src/support/crypto.cpp", '"crypto/aes.h"', "src/ includes only itself, never crypto/"),
    ("crypto/ok_own.cpp", '"aes.h"', None),
    ("crypto/up.cpp", '"hostsim/core/host.h"', "crypto/ includes only itself, never hostsim/"),
    ("crypto/src.cpp", '"support/text.h"', "crypto/ includes only itself, never src/"),
    ("hostsim/core/ok_src.cpp", '"support/text.h"', None),
    ("hostsim/core/ok_crypto.cpp", '"crypto/aes.h"', None),
    ("hostsim/core/up.cpp", '"tools/lobby/session.h"', "hostsim/ includes only itself"),
    ("hostsim/core/backend.cpp", '"platform/posix/backend.h"', "from platform/ alone"),
    ("tools/lobby/ok_hostsim.cpp", '"hostsim/core/host.h"', None),
    ("tools/lobby/ok_module.cpp", '"module/create.h"', None),
    ("tools/lobby/ok_own_dir.cpp", '"session.h"', None),
]


def main(check):
    with tempfile.TemporaryDirectory() as root:
        for path in TARGETS + [row[0] for row in ROWS]:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            open(os.path.join(root, path), "a", encoding="utf-8").close()
        for path, include, _ in ROWS:
            with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                source.write(f"// row\n\n#include {include}\n")
        run = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
    lines = run.stderr.splitlines()
    failures = []
    for index, (path, include, reason) in enumerate(ROWS):
        said = [line for line in lines if line.startswith(f"{path}:")]
        if reason is None and said:
            failures.append(f"row {index} ({path}): allowed, yet the check says {said}")
        elif reason is not None and not any(line.startswith(f"{path}:3: #include {include}: ")
                                            and reason in line for line in said):
            failures.append(f"row {index} ({path}): expected line 3 and '{reason}', got {said}")
    faulty = sum(1 for row in ROWS if row[2] is not None)
    if run.returncode != 1:
        failures.append(f"exit status {run.returncode}, expected 1 for {faulty} faults")
    if f"check-layers: {faulty} include(s) against the layer order" not in lines:
        failures.append(f"no summary of {faulty} faults in: {lines[-1:] or 'nothing'}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
