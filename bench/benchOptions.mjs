// Command-line options of the benches and the builds they name: each read takes its name and value out of the arguments,
// so that what remains are the bench's own words (brush names).

/** A reader of `--name value` options over `args`, which it shortens as it reads. */
export function optionsOf(args) {
  return (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const [value] = args.splice(at, 2).slice(1);
    return value;
  };
}

/** The builds a bench measures: this one alone, or an earlier one (`--base`) and this one, named. */
export function buildsOf(server, baseServer) {
  return baseServer
    ? [
        ['before', baseServer.url],
        ['after', server.url],
      ]
    : [['', server.url]];
}
