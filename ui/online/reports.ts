import { isDesktopApp } from '../desktop/core';
import { translate } from '../common/i18n';
import { serviceAddresses, serviceBaseUrl } from './serviceBase';
import { callService, errorOf, isObject, isSuccess, pageFetch, type ServiceFetch } from './serviceRequest';

export type ReportKind = 'bug' | 'feature';

export interface ReportForm {
  readonly title: string;
  readonly description: string;
  readonly email: string;
}

export const reportLimits = { title: 120, description: 4000, email: 254 } as const;

const emailShape = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** "Desktop app" or "Browser", with the browser's user-agent text, cut to 200 characters. */
export function systemDescription(desktop = isDesktopApp(), agent = typeof navigator === 'undefined' ? '' : navigator.userAgent): string {
  const where = desktop ? 'Desktop app' : 'Browser';
  return (agent ? `${where} · ${agent}` : where).slice(0, 200);
}

/** The first problem of the form, or null when it can be sent. */
export function checkReport(kind: ReportKind, form: ReportForm): string | null {
  if (!form.title.trim()) return translate('Please add a short title.');
  if (!form.description.trim())
    return kind === 'feature' ? translate('Please describe your idea.') : translate('Please say what happened.');
  const email = form.email.trim();
  if (email && !emailShape.test(email)) return translate("That email address doesn't look right.");
  return null;
}

export type ReportAnswer = { readonly ok: true } | { readonly ok: false; readonly error: string };

/** Checks and posts a report; never throws. */
export async function sendReport(
  kind: ReportKind,
  form: ReportForm,
  version: string,
  website: string,
  request: ServiceFetch = pageFetch,
  address = serviceAddresses(serviceBaseUrl).reports,
): Promise<ReportAnswer> {
  const problem = checkReport(kind, form);
  if (problem) return { ok: false, error: problem };
  const report = {
    kind,
    title: form.title.trim(),
    description: form.description.trim(),
    email: form.email.trim(),
    version,
    system: systemDescription(),
    website,
  };
  try {
    const answer = await callService(request, address, { method: 'POST', body: report, within: 20_000 });
    if (isSuccess(answer.status) && isObject(answer.body) && answer.body.ok === true) return { ok: true };
    return { ok: false, error: errorOf(answer.body) ?? translate("Your report couldn't be sent. Please try again later.") };
  } catch {
    return { ok: false, error: translate("Couldn't send your report. Check your connection and try again.") };
  }
}
