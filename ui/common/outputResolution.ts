/** The output resolutions of screenshots and new videos, in the Settings list's order. */
export const outputResolutions = [
  { id: '720p', width: 1280, height: 720 },
  { id: '1080p', width: 1920, height: 1080 },
  { id: '1440p', width: 2560, height: 1440 },
  { id: '2160p', width: 3840, height: 2160 },
] as const;

export type OutputResolution = (typeof outputResolutions)[number];
export type OutputResolutionId = OutputResolution['id'];

export const defaultOutputResolution: OutputResolutionId = '1440p';

/** The listed entry of the id; any other id gives 1440p. */
export function outputResolution(id: string): OutputResolution {
  return outputResolutions.find((r) => r.id === id) ?? outputResolutions.find((r) => r.id === defaultOutputResolution)!;
}
