"""The layering rules of cmake/Layers.cmake, scripts/check-layering and the header check of
cmake/HeaderCheck.cmake, each run on a small tree or graph made for the case."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")


def write(base, rel, text):
    path = os.path.join(base, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class LinkRulesTest(unittest.TestCase):
    """plotmeld_check_deps, as plotmeld_library and plotmeld_test call it."""

    def check(self, target, kind, *deps):
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "case.cmake")
            write(tmp, "case.cmake", textwrap.dedent(f"""\
                cmake_minimum_required(VERSION 3.25)
                include("{ROOT}/cmake/Layers.cmake")
                plotmeld_check_deps({target} {kind} {" ".join(deps)})
                """))
            run = subprocess.run([CMAKE, "-P", script], capture_output=True, text=True)
            return run.returncode, run.stderr

    def test_links(self):
        cases = [
            # target, kind, deps, refusal text (None: accepted)
            ("kit_database", "LIBRARY", ["kit_fonts", "kit_gi"], None),
            ("kit_dbio", "LIBRARY", ["kit_dwg", "kit_dxf"], None),
            ("platform", "LIBRARY", ["PkgConfig::ICU"], None),
            ("test_kit_dwg", "TEST", ["kit_dbio", "kit_layouts", "drawing_dump"], None),
            ("drawing_dump", "TOOL", ["kit_dbio", "kit_layouts"], None),
            ("kit_fonts", "LIBRARY", ["kit_database"], "not below it"),
            ("kit_dwg", "LIBRARY", ["kit_dxf"], "not below it"),  # siblings
            ("kit_gi", "LIBRARY", ["kit_gi"], "not below it"),
            ("kit_runtime", "LIBRARY", ["PkgConfig::ICU"], "only platform links outside"),
            ("kit_nonesuch", "LIBRARY", ["kit_runtime"], "not in PLOTMELD_LAYERS"),
            ("kit_dxf", "LIBRARY", ["drawing_dump"], "only tests and tools"),
            ("app_core", "LIBRARY", ["drawing_dump"], "only tests and tools"),
            ("test_kit_gi", "TEST", ["kit_nonesuch"], "no library of cmake/Layers.cmake"),
        ]
        for target, kind, deps, refusal in cases:
            with self.subTest(target=target, deps=deps):
                code, errors = self.check(target, kind, *deps)
                if refusal is None:
                    self.assertEqual(code, 0, errors)
                else:
                    self.assertNotEqual(code, 0)
                    self.assertIn(refusal, " ".join(errors.split()))


class IncludeCheckTest(unittest.TestCase):
    """scripts/check-layering on a tree of two libraries, the platform and a test."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tmp)
        write(self.tmp, "platform/PlFiles.h", "#include <unistd.h>\n")
        write(self.tmp, "kit/low/Low.h", "#include <vector>\n")
        write(self.tmp, "kit/high/High.h", '#include "kit/low/Low.h"\n')
        write(self.tmp, "tests/kit/high/HighTest.cpp",
              '#include "kit/high/High.h"\n#include "tests/kit/high/Support.h"\n')
        write(self.tmp, "tests/kit/high/Support.h", '#include "kit/low/Low.h"\n')
        targets = [
            {"name": "platform", "kind": "library", "dir": "platform", "links": [],
             "files": ["platform/PlFiles.h"]},
            {"name": "kit_low", "kind": "library", "dir": "kit/low", "links": ["platform"],
             "files": ["kit/low/Low.h"]},
            {"name": "kit_high", "kind": "library", "dir": "kit/high",
             "links": ["kit_low", "platform"], "files": ["kit/high/High.h"]},
            {"name": "test_kit_high", "kind": "program", "dir": "tests/kit/high",
             "links": ["kit_high", "kit_low", "platform"],
             "files": ["tests/kit/high/HighTest.cpp"]},
        ]
        self.build = os.path.join(self.tmp, "build")
        write(self.build, "plotmeld-layers.json",
              json.dumps({"source_dir": self.tmp, "targets": targets}))

    def run_check(self):
        run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-layering"),
                              self.build], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_a_clean_tree_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("5 files, 0 violations", out)

    def test_violations(self):
        cases = [
            ("kit/low/Up.h", '#include "kit/high/High.h"\n',
             '"kit/high/High.h" belongs to kit_high, which kit_low does not link'),
            ("kit/low/Up.cpp", '#include "tests/kit/high/Support.h"\n',
             "which no library may include"),
            ("kit/high/Sys.cpp", "#include <sys/stat.h>\n", "belongs to the platform layer"),
            ("kit/high/Ft.cpp", "#include <ft2build.h>\n", "belongs to the platform layer"),
            ("kit/high/Rel.cpp", '#include "High.h"\n', "does not name its file from the root"),
            ("tests/kit/high/Sys.cpp", "#include <unistd.h>\n", "belongs to the platform layer"),
        ]
        for rel, text, problem in cases:
            with self.subTest(file=rel):
                write(self.tmp, rel, text)
                try:
                    code, out = self.run_check()
                finally:
                    os.remove(os.path.join(self.tmp, rel))
                self.assertEqual(code, 1)
                self.assertIn(rel + ":1:", out)
                self.assertIn(problem, out)
                self.assertIn("1 violations", out)

    def test_a_header_no_target_lists_belongs_to_its_folder(self):
        write(self.tmp, "kit/low/Unlisted.h", '#include "kit/high/High.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("which kit_low does not link", out)


class HeaderCheckTest(unittest.TestCase):
    """plotmeld_header_check (cmake/HeaderCheck.cmake) in a project of three headers."""

    def test_a_header_that_needs_another_first_fails_until_it_includes_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            write(tmp, "CMakeLists.txt", textwrap.dedent(f"""\
                cmake_minimum_required(VERSION 3.25)
                project(HeaderCheckCase CXX)
                set(CMAKE_CXX_STANDARD 20)
                include("{ROOT}/cmake/HeaderCheck.cmake")
                plotmeld_header_check(check_headers ${{CMAKE_SOURCE_DIR}} kit)
                """))
            write(tmp, "kit/a/Alone.h", "#pragma once\n#include <cstdint>\nint32_t f();\n")
            write(tmp, "kit/a/Needy.h", "#pragma once\nint32_t g();\n")
            # Precompiled-header lists are left out.
            write(tmp, "kit/a/VyAPch.h", "#pragma once\nint32_t h();\n")
            build = os.path.join(tmp, "build")
            configure = subprocess.run([CMAKE, "-S", tmp, "-B", build, "-G", "Ninja"],
                                       capture_output=True, text=True)
            self.assertEqual(configure.returncode, 0, configure.stderr)

            def check():
                return subprocess.run([CMAKE, "--build", build, "--target", "check_headers",
                                       "--", "-k", "0"], capture_output=True, text=True)

            failed = check()
            self.assertNotEqual(failed.returncode, 0)
            self.assertIn("kit/a/Needy.h", failed.stdout)
            self.assertIn("int32_t", failed.stdout)
            self.assertNotIn("kit/a/Alone.h:", failed.stdout)
            self.assertNotIn("VyAPch.h", failed.stdout)

            write(tmp, "kit/a/Needy.h", "#pragma once\n#include <cstdint>\nint32_t g();\n")
            fixed = check()
            self.assertEqual(fixed.returncode, 0, fixed.stdout)


class VocabularyCheckTest(unittest.TestCase):
    """scripts/check-vocabulary on single files: maintenance releases compared with numbers."""

    def run_check(self, rel, text):
        with tempfile.TemporaryDirectory() as tmp:
            write(tmp, rel, text)
            run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-vocabulary"),
                                  os.path.join(tmp, rel)], capture_output=True, text=True)
            return run.returncode, run.stdout

    def test_maintenance_comparisons(self):
        cases = [
            # line, reported
            ("if (maintenance > 3) {}", True),
            ("if (ctl.maintenanceVersion() > 1) {}", True),
            ("if (!vyDwgIs(v, VyDwgRelease::k2004) || maintenanceVersion != 0) {}", True),
            ("if (55 == m_maintenance) {}", True),
            ("if (maintenance < 0 || maintenance >= 0) {}", False),  # sign tests
            ("if (vyDwgIs(v, maintenance, kVyDwgColorObjectType)) {}", False),
            ("if (maintenance > limit) {}", False),
            ("// maintenance > 3", False),
            ('const char* t = "maintenance > 3";', False),
        ]
        for line, reported in cases:
            with self.subTest(line=line):
                code, out = self.run_check("kit/a/Rule.cpp", line + "\n")
                self.assertEqual(code, 1 if reported else 0, out)
                if reported:
                    self.assertIn("Rule.cpp:1: maintenance release compared with a number", out)

    def test_the_release_header_names_the_rules(self):
        code, out = self.run_check("kit/database/filers/VyDbDwgRelease.h",
                                   "constexpr bool f(int maintenance) { return maintenance > 1; }\n")
        self.assertEqual(code, 0, out)


class CheckDrawingsTest(unittest.TestCase):
    """scripts/check-drawings with a stand-in for the kit tool: one process per drawing, so that a
    hang or a crash is reported and the run goes on; the summary groups the results."""

    STAND_IN = textwrap.dedent("""\
        #!/usr/bin/env bash
        file=${@: -1}
        rel=${file#*/drawings/}
        case "${rel##*/}" in
          hang.dxf) sleep 30 ;;
          crash.dwg) kill -SEGV $$ ;;
          agree*) echo "$rel: loaded, facts agree"; exit 0 ;;
          differ.dxf) printf '%s\\n' "$rel: loaded, 1 difference" \\
                        "  differs: entity LINE: kit 2, ezdxf 1" \\
                        "  not compared: HELIX: kit 0, ezdxf 1 (class not built)"; exit 1 ;;
          fail*) echo "$rel: failed: error 69: Bad Dxf sequence (handle 2A)"; exit 1 ;;
        esac
        """)

    def run_check(self, names):
        with tempfile.TemporaryDirectory() as tmp:
            folder = os.path.join(tmp, "drawings")
            for name in names:
                write(folder, name, "0\nEOF\n")
            write(folder, "facts.txt", "# none needed by the stand-in\n")
            write(tmp, "dump", self.STAND_IN)
            os.chmod(os.path.join(tmp, "dump"), 0o755)
            env = dict(os.environ, DRAWING_DUMP=os.path.join(tmp, "dump"))
            run = subprocess.run(
                [os.path.join(ROOT, "scripts", "check-drawings"), folder, "--timeout", "2"],
                capture_output=True, text=True, env=env, timeout=60)
            return run.returncode, run.stdout

    def test_hangs_crashes_and_differences_are_reported_and_the_run_goes_on(self):
        code, out = self.run_check(["agree.dxf", "hang.dxf", "crash.dwg", "differ.dxf",
                                    "fail1.dxf", "fail2.dxf", "sub/agree2.dwg"])
        self.assertEqual(code, 1, out)
        self.assertIn("hang.dxf: failed: hung (no end within 2s)", out)
        self.assertIn("crash.dwg: failed: crashed (signal 11)", out)
        self.assertIn("sub/agree2.dwg: loaded, facts agree", out)
        self.assertIn("  facts agree: 2\n  disagree: 1\n", out)
        self.assertIn("failed: 4\n", out)
        # Messages that differ only in a handle make one group.
        self.assertIn("  error 69: Bad Dxf sequence (handle H): 2\n    fail1.dxf\n    fail2.dxf", out)
        self.assertIn("  entity LINE: kit more: 1\n    differ.dxf", out)
        self.assertIn("  HELIX: 1\n    differ.dxf", out)

    def test_a_folder_that_agrees_passes(self):
        code, out = self.run_check(["agree.dxf", "agree.dwg"])
        self.assertEqual(code, 0, out)
        self.assertIn("loaded: 2", out)

    def test_a_folder_without_a_table_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as tmp:
            run = subprocess.run([os.path.join(ROOT, "scripts", "check-drawings"), tmp],
                                 capture_output=True, text=True,
                                 env=dict(os.environ, DRAWING_DUMP="/bin/false"))
            self.assertEqual(run.returncode, 2)
            self.assertIn("no facts table", run.stderr)


if __name__ == "__main__":
    unittest.main()
