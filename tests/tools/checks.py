"""What the end-to-end scripts share: their checks, each failure printed as a
FAIL line with what was seen, the summary and exit code at the end, and the
path a Windows tool under Wine sees for a Unix path."""
import sys

failures = []
checks = 0


def expect(label, got, want):
    """got must equal want; both are shown (cut at 300 characters) when not."""
    global checks
    checks += 1
    if got != want:
        failures.append(label)
        print(f"FAIL {label}: got {got!r:.300}, want {want!r:.300}")


def expect_true(label, ok, detail=""):
    """ok must hold; detail says what was seen when it does not."""
    global checks
    checks += 1
    if not ok:
        failures.append(label)
        print(f"FAIL {label}{': ' + detail if detail else ''}")


def finish(name):
    """Prints the summary and ends the script: exit code 1 when a check failed."""
    print(f"{name}: {checks - len(failures)}/{checks} checks passed")
    sys.exit(1 if failures else 0)


def native_path(path, windows):
    """A path as the tool under test sees it: Wine maps / to drive Z:."""
    return "Z:" + path.replace("/", "\\") if windows else path
